/*
 * Builds the tuner window: a marked strip of the band, the recognised text, seven number fields
 * with step buttons, a preview picture and a warning line. Each field remembers the last text that
 * parsed as a number and goes back to it when an edit does not parse, emitting numberRefused with
 * the field's label; an accepted edit emits previewNeeded. FillFields, FillBand and the step
 * buttons set field texts, so they pass through the same check. The Show methods only change what
 * the labels display, and a request to close is ignored.
 */
#include "tuning/tuner_window.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>

#include "capture/line_grabber.h"
#include "platform/program_version.h"
#include "platform/window_controls.h"
#include "settings/language_table.h"
#include "settings/typed_number.h"

namespace {

// A field holds only numbers it accepted, so its value always fits.
int FieldValue(const QLineEdit* field) { return ReadTypedNumber(field->text()).value_or(0); }

}  // namespace

TunerWindow::TunerWindow(const LanguageTable& texts, QWidget* parent)
    : QWidget(parent, Qt::Window) {
  setObjectName("tunerWindow");
  setFixedSize(kWidth, kHeight);
  setWindowTitle(QString("Varnolet v") + kProgramVersion + fixed_text::kFixedTunerTitleEnding);
  UseDialogFont(this);

  auto* frame = new QGroupBox(texts.uiText(UiText::kTunerBandFrame), this);
  frame->setGeometry(10, 10, 1020, 60);
  stripImage_ = NewPlainLabel(QString(), this);
  stripImage_->setObjectName("stripImage");
  stripImage_->setFrameShape(QFrame::Box);
  stripImage_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  stripImage_->setGeometry(15, 30, 1005, 30);
  // The strip starts black at kStripWidth by kStripHeight, so the framed label shows a picture of
  // the right size before any capture arrives.
  QImage blank(kStripWidth, kStripHeight, QImage::Format_RGB32);
  blank.fill(Qt::black);
  ShowMarkedStrip(blank);

  auto* textLabel = NewPlainLabel(texts.uiText(UiText::kDetectedTextLabel) + ":", this);
  textLabel->setGeometry(10, 80, 250, 15);
  recognisedText_ = new QLineEdit(this);
  recognisedText_->setObjectName("recognisedText");
  // Read-only: it shows what recognition found, not a value the user sets.
  recognisedText_->setReadOnly(true);
  recognisedText_->setGeometry(10, 100, 840, 25);

  top_ = AddField("topField", texts.uiText(UiText::kBandTopLabel), 130);
  lineHeight_ = AddField("lineHeightField", texts.uiText(UiText::kLineHeightLabel), 160);
  width_ = AddField("widthField", texts.uiText(UiText::kMaxWidthLabel), 190);
  outlineHeight_ = AddField("outlineHeightField", texts.uiText(UiText::kMaxHeightLabel), 220);
  row1_ = AddField("row1Field", texts.uiText(UiText::kFirstScanRowLabel), 250);
  row2_ = AddField("row2Field", texts.uiText(UiText::kSecondScanRowLabel), 280);
  row3_ = AddField("row3Field", texts.uiText(UiText::kThirdScanRowLabel), 310);

  // The height buttons step lineHeight by one; the move buttons step top, where up means a smaller
  // screen row.
  heightUp_ = AddStepButton("heightUpButton", texts.uiText(UiText::kHeightUpCaption),
                            {860, 80, 80, 25}, lineHeight_, 1);
  heightDown_ = AddStepButton("heightDownButton", texts.uiText(UiText::kHeightDownCaption),
                              {860, 110, 80, 25}, lineHeight_, -1);
  moveUp_ = AddStepButton("moveUpButton", texts.uiText(UiText::kMoveUpCaption), {950, 80, 80, 25},
                          top_, -1);
  moveDown_ = AddStepButton("moveDownButton", texts.uiText(UiText::kMoveDownCaption),
                            {950, 110, 80, 25}, top_, 1);

  findText_ = new QPushButton(texts.uiText(UiText::kFindTextCaption), this);
  findText_->setObjectName("findTextButton");
  findText_->setGeometry(260, 130, 110, 25);

  auto* previewLabel = NewPlainLabel(texts.uiText(UiText::kPreviewLabel) + ":", this);
  previewLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
  previewLabel->setGeometry(260, 260, 100, 25);
  preview_ = NewPlainLabel(QString(), this);
  preview_->setObjectName("previewImage");
  preview_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  preview_->setGeometry(380, 160, 650, 370);

  warnings_ = NewPlainLabel(QString(), this);
  warnings_->setObjectName("warningLine");
  warnings_->setWordWrap(true);
  warnings_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  warnings_->setStyleSheet("color: rgb(200, 0, 0);");
  warnings_->setGeometry(10, 345, 360, 185);
  // Stays hidden until ShowWarnings gets a non-empty list.
  warnings_->hide();
}

QLineEdit* TunerWindow::AddField(const QString& name, const QString& label, int y) {
  auto* caption = NewPlainLabel(label + ":", this);
  caption->setAlignment(Qt::AlignRight | Qt::AlignTop);
  caption->setGeometry(10, y + 5, 170, 15);
  auto* field = new QLineEdit(this);
  field->setObjectName(name);
  field->setGeometry(185, y, 70, 25);
  // Kept per field so that numberRefused can name the field that refused the text.
  fieldLabels_[field] = label;
  connect(field, &QLineEdit::textChanged, this, [this, field](const QString& text) {
    if (ReadTypedNumber(text)) {
      acceptedTexts_[field] = text;
      emit previewNeeded();
      return;
    }
    // Cut to 32 bits it would be another number: the field goes back to the last one it took.
    {
      const QSignalBlocker blocker(field);
      // The blocker stops this setText from running the check again; a field that has accepted
      // nothing yet goes back to empty.
      field->setText(acceptedTexts_.value(field));
    }
    emit numberRefused(fieldLabels_.value(field), text);
  });
  return field;
}

QPushButton* TunerWindow::AddStepButton(const QString& name, const QString& caption,
                                        const QRect& geometry, QLineEdit* field, int step) {
  auto* button = new QPushButton(caption, this);
  button->setObjectName(name);
  button->setGeometry(geometry);
  // No bounds: the author may go below 0; the grab raises the band's size itself.
  connect(button, &QPushButton::clicked, this, [this, field, step] {
    // Summed in 64 bits, so a step past the int range reaches ReadTypedNumber as the true number
    // instead of a wrapped one; e.g. 2147483647 plus 1 stays 2147483648.
    const qint64 next = qint64(FieldValue(field)) + step;
    if (ReadTypedNumber(QString::number(next))) {
      // This setText runs the field's own textChanged check, which stores the text and emits
      // previewNeeded.
      field->setText(QString::number(next));
    } else {
      emit numberRefused(fieldLabels_.value(field), QString::number(next));
    }
  });
  return button;
}

// Each setText goes through the field's check, so filling all seven fields can emit previewNeeded
// up to seven times.
void TunerWindow::FillFields(const CaptureConfig& config) {
  top_->setText(QString::number(config.bandTop));
  lineHeight_->setText(QString::number(config.lineHeight));
  width_->setText(QString::number(config.bandWidth));
  outlineHeight_->setText(QString::number(config.twoLineHeight));
  row1_->setText(QString::number(config.scanRow1));
  row2_->setText(QString::number(config.scanRow2));
  row3_->setText(QString::number(config.scanRow3));
}

// Only the three band fields change; the outline height and the scan rows keep what the author
// typed.
void TunerWindow::FillBand(int top, int lineHeight, int width) {
  top_->setText(QString::number(top));
  lineHeight_->setText(QString::number(lineHeight));
  width_->setText(QString::number(width));
}

// A field whose text does not parse counts as 0 here.
TunerValues TunerWindow::values() const {
  return {FieldValue(top_),           FieldValue(lineHeight_), FieldValue(width_),
          FieldValue(outlineHeight_), FieldValue(row1_),       FieldValue(row2_),
          FieldValue(row3_)};
}

void TunerWindow::ShowMarkedStrip(const QImage& strip) {
  stripImage_->setPixmap(QPixmap::fromImage(strip));
}

void TunerWindow::ShowRecognisedText(const QString& text) { recognisedText_->setText(text); }

void TunerWindow::ShowPreview(const QImage& picture) {
  preview_->setPixmap(QPixmap::fromImage(picture));
}

void TunerWindow::ShowWarnings(const QStringList& warnings) {
  // One warning per line; an empty list leaves empty text and hides the label.
  warnings_->setText(warnings.join("\n"));
  warnings_->setVisible(!warnings.isEmpty());
}

// A close request from the title bar or the keyboard is refused, so the window stays open.
void TunerWindow::closeEvent(QCloseEvent* event) { event->ignore(); }
