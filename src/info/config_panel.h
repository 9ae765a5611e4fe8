#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <optional>

#include "translation/translation_file.h"

class Dialogs;
class LanguageTable;
class StyleFields;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

// The eleven values of a configuration as typed: an empty field counts as 0. nullopt, with the
// position of the first offending field in *badField, when a value does not fit in 32 bits.
std::optional<CaptureConfig> ConfigFromFields(
    const std::array<QString, kCaptureConfigValueCount>& fields, int* badField);

// The position of the first value a configuration cannot work without that is zero (an empty
// field reads as 0): the monitor's size and the band's line height and width. A configuration
// saved without them is never chosen ("must be 0x0") or reads nothing.
std::optional<int> MissingSizeField(const CaptureConfig& config);

// The configuration panel of the translation settings window: the list of the file's
// configurations and the fields of the selected one, its values and its text style, with add,
// save and delete.
class ConfigPanel : public QObject {
  Q_OBJECT

 public:
  // Builds the controls on `window` at their places in it.
  ConfigPanel(QWidget* window, const LanguageTable& texts, Dialogs& dialogs, TranslationFile& file);

  // Refills the list, keeps the selected position (the first when none, the last when it lies
  // beyond the end) and shows that entry; an empty list empties the fields.
  void ListConfigsForEditing();

  QListWidget* list() const { return list_; }
  QPushButton* addButton() const { return addButton_; }
  QPushButton* deleteButton() const { return deleteButton_; }
  QPushButton* saveButton() const { return saveButton_; }
  QLineEdit* nameField() const { return nameField_; }
  // In the order of CaptureConfig's fields.
  const std::array<QLineEdit*, kCaptureConfigValueCount>& valueFields() const {
    return valueFields_;
  }
  StyleFields* styleFields() const { return styleFields_; }

 signals:
  // A configuration was added or saved: the control window's list must be filled again.
  void configsChanged();

 private:
  void ShowConfig();
  void ClearFields();
  void AddConfig();
  void SaveConfig();
  // The name, values and style in one batch.
  bool StoreConfig(qint64 rowid, const CaptureConfig& values, const TextStyle& style);
  void DeleteConfig();
  qint64 selectedRowid() const;

  const LanguageTable& texts_;
  Dialogs& dialogs_;
  TranslationFile& file_;
  QListWidget* list_;
  QPushButton* addButton_;
  QPushButton* deleteButton_;
  QLineEdit* nameField_;
  std::array<QLineEdit*, kCaptureConfigValueCount> valueFields_;
  StyleFields* styleFields_;
  QPushButton* saveButton_;
};
