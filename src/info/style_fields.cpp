/*
 * Builds the style controls in two columns below the configuration values, placing each row at y =
 * 690 + 30 * row, and converts between those controls and a TextStyle. The three plain number
 * fields are driven by kNumberFields, a table of pointers to TextStyle members, and Show and Read
 * loop over it in the order of numberFields_. List indexes are cast to and from the Alignment and
 * Ink enums, so the item order must follow those enums. The colour field is enabled only while the
 * chosen ink is selected, and Read checks the colour only for that ink.
 */
#include "info/style_fields.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSpinBox>

#include "platform/window_controls.h"
#include "settings/language_table.h"
#include "settings/typed_number.h"
#include "translation/text_style_colour.h"

namespace {

// Two columns, one under the list and one under the configuration's values, each label ending
// where its field begins.
struct Column {
  // The left edge and width of a label, and the x at which its field starts.
  int labelX, labelWidth, fieldX;
};
constexpr Column kLeft{20, 110, 140};
constexpr Column kRight{250, 130, 390};
constexpr int kNumberWidth = 100;
// Wide enough for the longest Czech ink.
constexpr int kInkWidth = 210;

// Example: row 2 gives y = 690 + 60 = 750.
QRect FieldPlace(const Column& column, int row, int width) {
  return {column.fieldX, 690 + 30 * row, width, 25};
}

// Labels stand 5 pixels lower than their field, as the configuration's values do.
void AddStyleLabel(QWidget* window, const LanguageTable& texts, UiText label, const Column& column,
                   int row) {
  // Only the field's y is needed here, so the width is 0.
  const QRect field = FieldPlace(column, row, 0);
  AddLabel(window, texts.uiText(label) + ":",
           QRect(column.labelX, field.y() + 5, column.labelWidth, 25));
}

// Adds the label and a list of translated items; an item's index is the enum value it stands for.
QComboBox* AddList(QWidget* window, const LanguageTable& texts, const char* name, UiText label,
                   std::initializer_list<UiText> items, const Column& column, int row, int width) {
  AddStyleLabel(window, texts, label, column, row);
  QComboBox* list = AddComboBox(window, name, FieldPlace(column, row, width));
  for (const UiText item : items) list->addItem(texts.uiText(item));
  return list;
}

// value points to the TextStyle member that the field shows and sets. column refers to one of the
// two constants, which live for the whole program.
struct NumberField {
  const char* name;
  UiText label;
  int TextStyle::*value;
  const Column& column;
  int row;
};

// In the order of StyleFields::numberFields_.
const std::array<NumberField, 3> kNumberFields = {{
    {"rowSpacingField", UiText::kRowSpacingLabel, &TextStyle::rowSpacing, kLeft, 2},
    {"nameBoxAboveField", UiText::kNameBoxAboveLabel, &TextStyle::nameBoxAbove, kRight, 2},
    {"settleField", UiText::kSettleLabel, &TextStyle::settleMs, kLeft, 3},
}};

}  // namespace

StyleFields::StyleFields(QWidget* window, const LanguageTable& texts)
    : QObject(window), texts_(texts) {
  alignmentList_ = AddList(window, texts, "alignmentList", UiText::kAlignmentLabel,
                           {UiText::kAlignCentre, UiText::kAlignLeft, UiText::kAlignRight}, kLeft,
                           0, kNumberWidth);

  AddStyleLabel(window, texts, UiText::kRowsLabel, kLeft, 1);
  rowsBox_ = new QSpinBox(window);
  rowsBox_->setObjectName("rowsBox");
  // The spin box keeps the row count within 1..kMaxRows, so Read takes it without a check.
  rowsBox_->setRange(1, TextStyle::kMaxRows);
  rowsBox_->setGeometry(FieldPlace(kLeft, 1, kNumberWidth));

  // The shared digits-only validator still lets empty text through, which ReadTypedNumber reads as
  // 0.
  auto* digitsOnly = new QRegularExpressionValidator(QRegularExpression("[0-9]*"), this);
  for (size_t i = 0; i < kNumberFields.size(); ++i) {
    const NumberField& number = kNumberFields[i];
    AddStyleLabel(window, texts, number.label, number.column, number.row);
    numberFields_[i] =
        AddField(window, number.name, FieldPlace(number.column, number.row, kNumberWidth));
    numberFields_[i]->setValidator(digitsOnly);
  }

  inkList_ = AddList(
      window, texts, "inkList", UiText::kInkLabel,
      {UiText::kInkSubtitle, UiText::kInkAnyLight, UiText::kInkDarkOnLight, UiText::kInkChosen},
      kRight, 0, kInkWidth);
  // Right under the list, where the chosen colour is picked.
  colourField_ = AddField(window, "colourField", FieldPlace(kRight, 1, kNumberWidth));
  colourField_->setPlaceholderText(fixed_text::kFixedColourPlaceholder);
  // Connected so the colour field's enabled state follows each change of ink.
  connect(inkList_, &QComboBox::currentIndexChanged, this, &StyleFields::EnableColourForInk);

  // Starts from a default style, so every control holds a value and the colour field's state is
  // set.
  Show(TextStyle{});
}

void StyleFields::Show(const TextStyle& style) {
  alignmentList_->setCurrentIndex(static_cast<int>(style.alignment));
  rowsBox_->setValue(style.rows);
  for (size_t i = 0; i < kNumberFields.size(); ++i) {
    numberFields_[i]->setText(QString::number(style.*kNumberFields[i].value));
  }
  // The index stands for the Ink enum value, matching the order of items in inkList_.
  inkList_->setCurrentIndex(static_cast<int>(style.ink));
  colourField_->setText(ColourText(style.colour));
  // Called explicitly because setCurrentIndex emits no change signal when the index stays the
  // same.
  EnableColourForInk();
}

void StyleFields::EnableColourForInk() {
  colourField_->setEnabled(inkList_->currentIndex() == static_cast<int>(TextStyle::Ink::kChosen));
}

// Stops at the first number that does not read, so only that field is named in *problem. problem
// must not be null when a refusal is possible.
std::optional<TextStyle> StyleFields::Read(QString* problem) const {
  TextStyle style;
  style.alignment = static_cast<TextStyle::Alignment>(alignmentList_->currentIndex());
  style.rows = rowsBox_->value();
  for (size_t i = 0; i < kNumberFields.size(); ++i) {
    const QString typed = numberFields_[i]->text();
    const std::optional<int> value = ReadTypedNumber(typed);
    if (!value) {
      *problem = OutOfRangeText(texts_, texts_.uiText(kNumberFields[i].label), typed);
      return std::nullopt;
    }
    style.*kNumberFields[i].value = *value;
  }
  style.ink = static_cast<TextStyle::Ink>(inkList_->currentIndex());
  // Any ink other than the chosen one returns without reading the colour field, and the style
  // keeps TextStyle's default colour.
  if (style.ink != TextStyle::Ink::kChosen) return style;
  const std::optional<QRgb> colour = ColourFromText(colourField_->text());
  if (!colour) {
    *problem = FillPlaceholders(texts_.uiText(UiText::kColourNotValid),
                                {texts_.uiText(UiText::kInkLabel), colourField_->text()});
    return std::nullopt;
  }
  style.colour = *colour;
  return style;
}
