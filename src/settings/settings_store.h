#pragma once

#include <QString>
#include <optional>

#include "platform/keychain.h"
#include "settings/settings.h"

// The settings file with the DeepL key kept in the system keychain: the file then holds the key
// empty. Where no keychain answers, the key stays in the file, which only its owner can read.
class SettingsStore {
 public:
  explicit SettingsStore(const QString& path = kSettingsPath,
                         const Keychain& keychain = Keychain());

  // A key found in the file (written by an older version, or where no keychain ran) wins over
  // the keychain's and moves there at once; the next save writes the file without it.
  Settings Load();
  // False when the file could not be written.
  bool Save(const Settings& settings);

 private:
  QString path_;
  Keychain keychain_;
  // The key the keychain holds as far as this process knows; nullopt when none answered.
  std::optional<QString> keyInKeychain_;
};
