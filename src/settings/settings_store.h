#pragma once

#include <QString>

#include "platform/keychain.h"
#include "settings/settings.h"

// The settings file with the DeepL key kept in the system keychain: the file then holds the key
// empty. The keychain is asked only when a key is needed, at most once per run: asking it may
// bring up the keyring's password prompt. Where no keychain answers (or the user declines), the
// key stays in the file, which only its owner can read.
class SettingsStore {
 public:
  explicit SettingsStore(const QString& path = kSettingsPath,
                         const Keychain& keychain = Keychain());

  // The file alone; the keychain is not asked.
  Settings Load();
  // Fills in the key from the keychain the first time a key is needed. A key found in the file
  // (written by an older version, or where no keychain ran) wins over the keychain's and moves
  // there at the next save. A keychain that does not answer is not asked again in this run.
  void LoadDeeplKey(Settings& settings);
  // False when the file could not be written.
  bool Save(const Settings& settings);

 private:
  enum class KeychainState { kNotAsked, kAnswered, kRefused };

  QString path_;
  Keychain keychain_;
  KeychainState state_ = KeychainState::kNotAsked;
  // The key the keychain holds, once it has answered.
  QString keyInKeychain_;
};
