#include "info/config_panel.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <algorithm>

#include "platform/dialogs.h"
#include "platform/window_controls.h"
#include "settings/language_table.h"
#include "settings/typed_number.h"
#include "translation/database_error_text.h"

namespace {

// UI text keys
constexpr int kFrameCaption = 59;
constexpr int kNameLabel = 52;
constexpr int kSaveCaption = 50;
constexpr int kErrorTitle = 41;
constexpr int kDeleteTitle = 75;
constexpr int kDeleteQuestion = 76;
constexpr int kNewNamePrefix = 84;
constexpr int kScanRowsLabel = 126;
constexpr int kNoneSelected = 150;
constexpr int kConfigGone = 151;

struct ValueField {
  const char* name;
  int labelKey;  // 0: the three scan rows share one label
  QRect field;
  QRect label;
};

// In column order of CaptureConfig. The labels reach a little further left than the fields'
// column, so that the longest Czech captions fit whole.
constexpr std::array<ValueField, kCaptureConfigValueCount> kValueFields = {{
    {"t1yField", 60, {390, 440, 100, 25}, {242, 445, 138, 25}},
    {"t2iField", 61, {390, 470, 100, 25}, {242, 475, 138, 25}},
    {"thField", 62, {390, 500, 100, 25}, {242, 505, 138, 25}},
    {"wField", 63, {390, 530, 100, 25}, {242, 535, 138, 25}},
    {"hField", 64, {390, 560, 100, 25}, {242, 565, 138, 25}},
    {"pField", 65, {390, 590, 100, 25}, {268, 595, 112, 25}},
    {"twiField", 121, {390, 620, 100, 25}, {268, 625, 112, 25}},
    {"theField", 122, {390, 650, 100, 25}, {268, 655, 112, 25}},
    {"rl1Field", 0, {130, 650, 30, 25}, {}},
    {"rl2Field", 0, {170, 650, 30, 25}, {}},
    {"rl3Field", 0, {210, 650, 30, 25}, {}},
}};

}  // namespace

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

ConfigPanel::ConfigPanel(QWidget* window, const LanguageTable& texts, Dialogs& dialogs,
                         TranslationFile& file)
    : QObject(window), texts_(texts), dialogs_(dialogs), file_(file) {
  auto* frame = new QGroupBox(texts.uiText(kFrameCaption), window);
  frame->setGeometry(10, 390, 600, 300);
  frame->lower();

  list_ = new QListWidget(window);
  list_->setObjectName("configNames");
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setGeometry(20, 410, 220, 220);
  addButton_ = AddButton(window, "addConfigButton", "+", QRect(250, 410, 15, 15));
  deleteButton_ = AddButton(window, "deleteConfigButton", "-", QRect(250, 610, 15, 15));

  AddLabel(window, texts.uiText(kNameLabel) + ":", QRect(280, 415, 100, 25));
  nameField_ = AddField(window, "configNameField", QRect(390, 410, 210, 25));

  AddLabel(window, texts.uiText(kScanRowsLabel) + ":", QRect(20, 655, 100, 25));
  auto* digitsOnly = new QRegularExpressionValidator(QRegularExpression("[0-9]*"), this);
  for (size_t i = 0; i < kValueFields.size(); ++i) {
    const ValueField& value = kValueFields[i];
    if (value.labelKey != 0) AddLabel(window, texts.uiText(value.labelKey) + ":", value.label);
    valueFields_[i] = AddField(window, value.name, value.field);
    valueFields_[i]->setValidator(digitsOnly);
  }
  saveButton_ =
      AddButton(window, "saveConfigButton", texts.uiText(kSaveCaption), QRect(500, 650, 100, 25));

  connect(list_, &QListWidget::currentRowChanged, this, &ConfigPanel::ShowConfig);
  connect(addButton_, &QPushButton::clicked, this, &ConfigPanel::AddConfig);
  connect(saveButton_, &QPushButton::clicked, this, &ConfigPanel::SaveConfig);
  connect(deleteButton_, &QPushButton::clicked, this, &ConfigPanel::DeleteConfig);
}

qint64 ConfigPanel::selectedRowid() const {
  const QListWidgetItem* item = list_->currentItem();
  return item ? item->data(Qt::UserRole).toLongLong() : 0;
}

void ConfigPanel::ReportDatabaseError() {
  dialogs_.ShowError(texts_.uiText(kErrorTitle), DatabaseErrorText(file_, texts_));
}

void ConfigPanel::ListConfigsForEditing() {
  const ReadResult<ConfigEntry> configs = file_.ConfigNames();
  if (!configs.ok) {
    // The list and the fields keep what the user sees, to try again once the file answers.
    ReportDatabaseError();
    return;
  }
  const int position = std::max(list_->currentRow(), 0);
  {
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
  ShowConfig();
}

void ConfigPanel::ClearFields() {
  nameField_->clear();
  for (QLineEdit* field : valueFields_) field->clear();
}

void ConfigPanel::ShowConfig() {
  bool ok = true;
  const auto texts = file_.ConfigTexts(selectedRowid(), &ok);
  if (!ok) ReportDatabaseError();
  // Without a row the fields keep what they show.
  if (!texts) return;
  nameField_->setText(texts->at(0));
  for (size_t i = 0; i < valueFields_.size(); ++i) valueFields_[i]->setText(texts->at(i + 1));
}

void ConfigPanel::AddConfig() {
  const QString prefix = texts_.uiText(kNewNamePrefix) + " ";
  const qint64 rowid = selectedRowid();
  const bool ok = rowid <= 0 ? file_.InsertConfigNamed(prefix) : file_.CopyConfig(prefix, rowid);
  if (!ok) {
    ReportDatabaseError();
    return;
  }
  ListConfigsForEditing();
  emit configsChanged();
}

void ConfigPanel::SaveConfig() {
  const qint64 rowid = selectedRowid();
  if (rowid <= 0) {
    dialogs_.ShowError(texts_.uiText(kErrorTitle), texts_.uiText(kNoneSelected));
    return;
  }
  std::array<QString, kCaptureConfigValueCount> fields;
  for (size_t i = 0; i < fields.size(); ++i) fields[i] = valueFields_[i]->text();
  int badField = 0;
  const auto values = ConfigFromFields(fields, &badField);
  if (!values) {
    const ValueField& value = kValueFields[badField];
    const QString label = texts_.uiText(value.labelKey != 0 ? value.labelKey : kScanRowsLabel);
    dialogs_.ShowError(texts_.uiText(kErrorTitle), OutOfRangeText(texts_, label, fields[badField]));
    return;
  }
  // Another program may have deleted it: an update of no row would change nothing unnoticed.
  bool ok = true;
  if (!file_.ConfigTexts(rowid, &ok) && ok) {
    dialogs_.ShowError(texts_.uiText(kErrorTitle), texts_.uiText(kConfigGone));
    ListConfigsForEditing();
    emit configsChanged();
    return;
  }
  if (!file_.UpdateConfig(rowid, nameField_->text(), *values)) {
    // What was typed stays in the fields for another try.
    ReportDatabaseError();
    return;
  }
  ListConfigsForEditing();
  emit configsChanged();
}

void ConfigPanel::DeleteConfig() {
  const qint64 rowid = selectedRowid();
  if (rowid <= 0) return;
  if (!dialogs_.AskYesNo(texts_.uiText(kDeleteTitle), texts_.uiText(kDeleteQuestion))) return;
  if (!file_.DeleteConfig(rowid)) {
    ReportDatabaseError();
    return;
  }
  ListConfigsForEditing();
}
