/*
 * Builds the configuration part of the translation settings window on a given parent. It shows a
 * single-selection list of the file's configurations, a name field, the value fields laid out from
 * kValueFields, the style controls, and add, save and delete buttons. Each list item carries its
 * row id under Qt::UserRole, and every action finds its configuration through selectedRowid. Add,
 * save and delete write through the translation file and then refill the list with
 * ListConfigsForEditing, which keeps the selected position. Saving checks the typed input in
 * stages before one batched write, and add and save emit configsChanged.
 */
#include "info/config_panel.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <algorithm>

#include "info/database_error_box.h"
#include "info/style_fields.h"
#include "platform/dialogs.h"
#include "platform/window_controls.h"
#include "settings/language_table.h"
#include "settings/typed_number.h"

namespace {

// One value field: its object name, its caption, and the places of field and caption. Entries
// without a caption stand in one row after the shared scan rows label, and SaveConfig names that
// label in errors about them.
struct ValueField {
  const char* name;
  std::optional<UiText> labelText;  // none: the three scan rows share one label
  QRect field;
  QRect label;
};

// In column order of CaptureConfig. The labels reach a little further left than the fields'
// column, so that the longest Czech captions fit whole.
constexpr std::array<ValueField, kCaptureConfigValueCount> kValueFields = {{
    {"t1yField", UiText::kBandTopLabel, {390, 440, 100, 25}, {242, 445, 138, 25}},
    {"t2iField", UiText::kSecondLineOffsetLabel, {390, 470, 100, 25}, {242, 475, 138, 25}},
    {"thField", UiText::kLineHeightLabel, {390, 500, 100, 25}, {242, 505, 138, 25}},
    {"wField", UiText::kMonitorWidthLabel, {390, 530, 100, 25}, {242, 535, 138, 25}},
    {"hField", UiText::kMonitorHeightLabel, {390, 560, 100, 25}, {242, 565, 138, 25}},
    {"pField", UiText::kOverlayTopLabel, {390, 590, 100, 25}, {268, 595, 112, 25}},
    {"twiField", UiText::kMaxWidthLabel, {390, 620, 100, 25}, {268, 625, 112, 25}},
    {"theField", UiText::kMaxHeightLabel, {390, 650, 100, 25}, {268, 655, 112, 25}},
    {"rl1Field", std::nullopt, {130, 650, 30, 25}, {}},
    {"rl2Field", std::nullopt, {170, 650, 30, 25}, {}},
    {"rl3Field", std::nullopt, {210, 650, 30, 25}, {}},
}};

}  // namespace

// Reads the texts in order with ReadTypedNumber and stops at the first failure, so *badField holds
// the earliest bad position; badField may be null. Example: a third text too large for 32 bits
// gives nullopt with *badField = 2. The values are passed by position, so the array order must
// match CaptureConfig's member order.
std::optional<CaptureConfig> ConfigFromFields(
    const std::array<QString, kCaptureConfigValueCount>& fields, int* badField) {
  std::array<int, kCaptureConfigValueCount> values{};
  for (size_t i = 0; i < fields.size(); ++i) {
    const std::optional<int> value = ReadTypedNumber(fields[i]);
    if (!value) {
      if (badField) *badField = static_cast<int>(i);
      return std::nullopt;
    }
    values[i] = *value;
  }
  return CaptureConfig{values[0], values[1], values[2], values[3], values[4], values[5],
                       values[6], values[7], values[8], values[9], values[10]};
}

// The returned number is an index into kValueFields, which SaveConfig uses to name the caption.
// The entries are checked in array order, so the first zero wins. Example: with both lineHeight
// and monitorWidth at 0, the result is 2.
std::optional<int> MissingSizeField(const CaptureConfig& config) {
  // Positions in the order of the fields.
  const std::pair<int, int> required[] = {{2, config.lineHeight},
                                          {3, config.monitorWidth},
                                          {4, config.monitorHeight},
                                          {6, config.bandWidth}};
  for (const auto& [position, value] : required) {
    if (value == 0) return position;
  }
  return std::nullopt;
}

// All controls sit at fixed window coordinates. The frame is lowered so that it stays beneath the
// sibling controls it surrounds.
ConfigPanel::ConfigPanel(QWidget* window, const LanguageTable& texts, Dialogs& dialogs,
                         TranslationFile& file)
    : QObject(window), texts_(texts), dialogs_(dialogs), file_(file) {
  auto* frame = new QGroupBox(texts.uiText(UiText::kConfigurationFrame), window);
  frame->setGeometry(10, 390, 600, 430);
  frame->lower();

  list_ = new QListWidget(window);
  list_->setObjectName("configNames");
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setGeometry(20, 410, 220, 220);
  addButton_ = AddButton(window, "addConfigButton", "+", QRect(250, 410, 15, 15));
  deleteButton_ = AddButton(window, "deleteConfigButton", "-", QRect(250, 610, 15, 15));

  AddLabel(window, texts.uiText(UiText::kTitleLabel) + ":", QRect(280, 415, 100, 25));
  nameField_ = AddField(window, "configNameField", QRect(390, 410, 210, 25));

  AddLabel(window, texts.uiText(UiText::kScanRowsLabel) + ":", QRect(20, 655, 100, 25));
  // One validator, owned by the panel, serves every value field. It lets an empty text through,
  // and also a digit string too long for 32 bits, which only ReadTypedNumber refuses at save time.
  auto* digitsOnly = new QRegularExpressionValidator(QRegularExpression("[0-9]*"), this);
  for (size_t i = 0; i < kValueFields.size(); ++i) {
    const ValueField& value = kValueFields[i];
    // Caption-less entries get no label of their own; the scan rows label added above covers them.
    if (value.labelText) AddLabel(window, texts.uiText(*value.labelText) + ":", value.label);
    valueFields_[i] = AddField(window, value.name, value.field);
    valueFields_[i]->setValidator(digitsOnly);
  }
  styleFields_ = new StyleFields(window, texts);
  saveButton_ = AddButton(window, "saveConfigButton", texts.uiText(UiText::kSaveCaption),
                          QRect(500, 780, 100, 25));

  // The row index that currentRowChanged passes is ignored, because ShowConfig reads the selection
  // itself.
  connect(list_, &QListWidget::currentRowChanged, this, &ConfigPanel::ShowConfig);
  connect(addButton_, &QPushButton::clicked, this, &ConfigPanel::AddConfig);
  connect(saveButton_, &QPushButton::clicked, this, &ConfigPanel::SaveConfig);
  connect(deleteButton_, &QPushButton::clicked, this, &ConfigPanel::DeleteConfig);
}

// Gives 0 when nothing is selected, and callers treat any rowid <= 0 as no configuration.
qint64 ConfigPanel::selectedRowid() const {
  const QListWidgetItem* item = list_->currentItem();
  return item ? item->data(Qt::UserRole).toLongLong() : 0;
}

void ConfigPanel::ListConfigsForEditing() {
  const ReadResult<ConfigEntry> configs = file_.ConfigNames();
  if (!configs.ok) {
    // The list and the fields keep what the user sees, to try again once the file answers.
    ReportDatabaseError(dialogs_, texts_, file_);
    return;
  }
  // currentRow is -1 when nothing is selected, and max turns that into the first row.
  const int position = std::max(list_->currentRow(), 0);
  {
    // Blocks currentRowChanged while the list is cleared and refilled, so ShowConfig does not run
    // for every intermediate row. Example: deleting row 2 of three leaves two items, and min(2, 1)
    // selects row 1. An emptied list gives min(0, -1) = -1, which means no selection.
    const QSignalBlocker blocker(list_);
    list_->clear();
    for (const ConfigEntry& entry : configs.rows) {
      auto* item = new QListWidgetItem(entry.name, list_);
      item->setData(Qt::UserRole, entry.rowid);
    }
    // By position: after a rename or a deletion another entry stands there; after deleting the
    // last entry, the one before it.
    list_->setCurrentRow(std::min(position, list_->count() - 1));
  }
  // Fields of a configuration that is gone must not look as if they could be saved.
  if (list_->count() == 0) ClearFields();
  // Called once, after the blocker is released, so the fields follow the final selection.
  ShowConfig();
}

// Besides emptying the texts, it resets the style controls to a default TextStyle.
void ConfigPanel::ClearFields() {
  nameField_->clear();
  for (QLineEdit* field : valueFields_) field->clear();
  styleFields_->Show(TextStyle{});
}

// ok becomes false only when a read fails. A missing row, meaning nullopt texts with ok still
// true, is not reported. The style is read only after the texts are found, and a style that is not
// there counts as a failure.
void ConfigPanel::ShowConfig() {
  const qint64 rowid = selectedRowid();
  bool ok = true;
  const auto texts = file_.ConfigTexts(rowid, &ok);
  std::optional<TextStyle> style;
  if (texts) {
    style = file_.ConfigStyle(rowid);
    ok = style.has_value();
  }
  if (!ok) ReportDatabaseError(dialogs_, texts_, file_);
  // Without a row the fields keep what they show.
  if (!texts || !style) return;
  // Entry 0 of texts is the name and entries 1 onwards are the values in field order, so texts
  // must hold kCaptureConfigValueCount + 1 entries.
  nameField_->setText(texts->at(0));
  for (size_t i = 0; i < valueFields_.size(); ++i) valueFields_[i]->setText(texts->at(i + 1));
  styleFields_->Show(*style);
}

void ConfigPanel::AddConfig() {
  const QString prefix = texts_.uiText(UiText::kNewName) + " ";
  const qint64 rowid = selectedRowid();
  // With no selection, a new configuration is inserted under the prefix; otherwise the selected
  // one is copied under that prefix.
  const bool ok = rowid <= 0 ? file_.InsertConfigNamed(prefix) : file_.CopyConfig(prefix, rowid);
  if (!ok) {
    ReportDatabaseError(dialogs_, texts_, file_);
    return;
  }
  ListConfigsForEditing();
  emit configsChanged();
}

// The checks run in this order, each ending with an error box: a selection, numbers that fit, the
// required sizes, the style, and finally the row still existing. Only then is anything written.
void ConfigPanel::SaveConfig() {
  const qint64 rowid = selectedRowid();
  if (rowid <= 0) {
    dialogs_.ShowError(texts_.uiText(UiText::kErrorTitle),
                       texts_.uiText(UiText::kNoConfigurationSelected));
    return;
  }
  std::array<QString, kCaptureConfigValueCount> fields;
  for (size_t i = 0; i < fields.size(); ++i) fields[i] = valueFields_[i]->text();
  int badField = 0;
  const auto values = ConfigFromFields(fields, &badField);
  if (!values) {
    // badField indexes kValueFields, because the fields array was filled in the same order.
    const ValueField& value = kValueFields[badField];
    // The three caption-less scan row fields are reported under the shared scan rows caption.
    const QString label = texts_.uiText(value.labelText.value_or(UiText::kScanRowsLabel));
    dialogs_.ShowError(texts_.uiText(UiText::kErrorTitle),
                       OutOfRangeText(texts_, label, fields[badField]));
    return;
  }
  if (const std::optional<int> missing = MissingSizeField(*values)) {
    const std::optional<UiText> label = kValueFields[*missing].labelText;
    dialogs_.ShowError(texts_.uiText(UiText::kErrorTitle),
                       FillPlaceholders(texts_.uiText(UiText::kConfigurationValueMissing),
                                        {texts_.uiText(label.value_or(UiText::kScanRowsLabel))}));
    return;
  }
  QString styleProblem;
  const std::optional<TextStyle> style = styleFields_->Read(&styleProblem);
  if (!style) {
    dialogs_.ShowError(texts_.uiText(UiText::kErrorTitle), styleProblem);
    return;
  }
  // Another program may have deleted it: an update of no row would change nothing unnoticed.
  bool ok = true;
  // nullopt with ok still true means the row is absent. A failed read leaves ok false and goes on
  // to the write, whose own failure is then reported.
  if (!file_.ConfigTexts(rowid, &ok) && ok) {
    dialogs_.ShowError(texts_.uiText(UiText::kErrorTitle),
                       texts_.uiText(UiText::kConfigurationGone));
    // Refilled and signalled so that both this list and the control window's list drop the
    // vanished entry.
    ListConfigsForEditing();
    emit configsChanged();
    return;
  }
  if (!StoreConfig(rowid, *values, *style)) {
    // What was typed stays in the fields for another try.
    ReportDatabaseError(dialogs_, texts_, file_);
    return;
  }
  // The refill shows a changed name at the same list position.
  ListConfigsForEditing();
  emit configsChanged();
}

// The name is taken straight from nameField_. A failed update or style write rolls the batch back,
// so the name, values and style change together or not at all; the commit's own result is
// returned.
bool ConfigPanel::StoreConfig(qint64 rowid, const CaptureConfig& values, const TextStyle& style) {
  if (!file_.BeginBatch()) return false;
  if (!file_.UpdateConfig(rowid, nameField_->text(), values) ||
      !file_.SetConfigStyle(rowid, style)) {
    file_.RollBackBatch();
    return false;
  }
  return file_.CommitBatch();
}

void ConfigPanel::DeleteConfig() {
  const qint64 rowid = selectedRowid();
  // With no selection the button does nothing and shows no message.
  if (rowid <= 0) return;
  if (!dialogs_.AskYesNo(texts_.uiText(UiText::kDeleteLineTitle),
                         texts_.uiText(UiText::kDeleteLineQuestion)))
    return;
  if (!file_.DeleteConfig(rowid)) {
    ReportDatabaseError(dialogs_, texts_, file_);
    return;
  }
  // Unlike add and save, a deletion emits no configsChanged.
  ListConfigsForEditing();
}
