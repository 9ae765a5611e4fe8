#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <optional>

#include "translation/text_style.h"

class LanguageTable;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QWidget;

// The text style controls of the configuration panel, under its values: how the game draws the
// text the configuration reads.
class StyleFields : public QObject {
  Q_OBJECT

 public:
  // Builds the controls on `window` at their places in it.
  StyleFields(QWidget* window, const LanguageTable& texts);

  void Show(const TextStyle& style);
  // The style as set; nullopt, with the refusal the user reads in *problem, when a number does
  // not fit in 32 bits or the chosen colour is not written as #rrggbb. Empty numbers count as 0.
  std::optional<TextStyle> Read(QString* problem) const;

  QComboBox* alignmentList() const { return alignmentList_; }
  QSpinBox* rowsBox() const { return rowsBox_; }
  QLineEdit* rowSpacingField() const { return numberFields_[0]; }
  // Lists the inks in the order of TextStyle::Ink; the colour field counts with the last only.
  QComboBox* inkList() const { return inkList_; }
  QLineEdit* colourField() const { return colourField_; }
  QLineEdit* nameBoxAboveField() const { return numberFields_[1]; }
  QLineEdit* settleField() const { return numberFields_[2]; }

 private:
  void EnableColourForInk();

  const LanguageTable& texts_;
  QComboBox* alignmentList_;
  QSpinBox* rowsBox_;
  QComboBox* inkList_;
  QLineEdit* colourField_;
  // Row spacing, name box above, settle time.
  std::array<QLineEdit*, 3> numberFields_;
};
