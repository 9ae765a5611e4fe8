#pragma once

#include <QHash>
#include <QImage>
#include <QStringList>
#include <QWidget>

#include "translation/translation_file.h"
#include "tuning/tuner_preview.h"

class LanguageTable;
class QLabel;
class QLineEdit;
class QPushButton;

// Window 3 of tuner mode: the band's fields with their step buttons, the marked strip and the text
// of the last cycle, and the monitor preview. It only shows and reports; it stores nothing.
class TunerWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 1040;
  static constexpr int kHeight = 540;
  static constexpr int kStripWidth = 1000;

  explicit TunerWindow(const LanguageTable& texts, QWidget* parent = nullptr);

  // Writes the configuration's values into the fields; each counts as a change.
  void FillFields(const CaptureConfig& config);
  // Writes a found band into its fields.
  void FillBand(int top, int lineHeight, int width);
  TunerValues values() const;

  void ShowMarkedStrip(const QImage& strip);
  void ShowRecognisedText(const QString& text);
  void ShowPreview(const QImage& picture);
  // Notes about the band that the author should act on; none hides the note line.
  void ShowWarnings(const QStringList& warnings);

  QLabel* stripImage() const { return stripImage_; }
  QLineEdit* recognisedText() const { return recognisedText_; }
  QPushButton* heightUpButton() const { return heightUp_; }
  QPushButton* heightDownButton() const { return heightDown_; }
  QPushButton* moveUpButton() const { return moveUp_; }
  QPushButton* moveDownButton() const { return moveDown_; }
  QLineEdit* topField() const { return top_; }
  QLineEdit* lineHeightField() const { return lineHeight_; }
  QLineEdit* widthField() const { return width_; }
  QLineEdit* outlineHeightField() const { return outlineHeight_; }
  QLineEdit* row1Field() const { return row1_; }
  QLineEdit* row2Field() const { return row2_; }
  QLineEdit* row3Field() const { return row3_; }
  QLabel* previewImage() const { return preview_; }
  QLabel* warningLine() const { return warnings_; }
  QPushButton* findTextButton() const { return findText_; }

 signals:
  // A field changed (typed, stepped or filled): the preview is to be drawn again.
  void previewNeeded();
  // A number beyond 32 bits was typed or stepped to in the field labelled `label`; the field
  // keeps the last number it accepted.
  void numberRefused(const QString& label, const QString& typed);

 protected:
  // The program ends with the control window; closing the tuner alone does nothing.
  void closeEvent(QCloseEvent* event) override;

 private:
  QLineEdit* AddField(const QString& name, const QString& label, int y);
  QPushButton* AddStepButton(const QString& name, const QString& caption, const QRect& geometry,
                             QLineEdit* field, int step);

  QLabel* stripImage_;
  QLineEdit* recognisedText_;
  QPushButton* heightUp_;
  QPushButton* heightDown_;
  QPushButton* moveUp_;
  QPushButton* moveDown_;
  QPushButton* findText_;
  QLineEdit* top_;
  QLineEdit* lineHeight_;
  QLineEdit* width_;
  QLineEdit* outlineHeight_;
  QLineEdit* row1_;
  QLineEdit* row2_;
  QLineEdit* row3_;
  QLabel* preview_;
  QLabel* warnings_;
  QHash<const QLineEdit*, QString> fieldLabels_;
  QHash<const QLineEdit*, QString> acceptedTexts_;
};
