/*
 * Keeps the DeepL key in the keychain once the keychain has answered; state_ records whether it
 * was asked, and keyInKeychain_ holds its value, so Save writes to the keychain only when the key
 * changed.
 */
#include "settings/settings_store.h"

namespace {

constexpr char kDeeplKeyEntry[] = "deepl_key";

}  // namespace

SettingsStore::SettingsStore(const QString& path, const Keychain& keychain)
    : path_(path), keychain_(keychain) {}

Settings SettingsStore::Load() { return LoadSettings(path_); }

void SettingsStore::LoadDeeplKey(Settings& settings) {
  // Any state but kNotAsked returns at once, so the keychain is read at most once per store.
  if (state_ != KeychainState::kNotAsked) return;
  const std::optional<QString> stored = keychain_.Read(kDeeplKeyEntry);
  if (!stored) {
    state_ = KeychainState::kRefused;
    return;
  }
  state_ = KeychainState::kAnswered;
  keyInKeychain_ = *stored;
  if (settings.deeplKey.isEmpty()) settings.deeplKey = keyInKeychain_;
}

bool SettingsStore::Save(const Settings& settings) {
  if (state_ == KeychainState::kAnswered && keyInKeychain_ != settings.deeplKey) {
    if (keychain_.Write(kDeeplKeyEntry, settings.deeplKey)) {
      keyInKeychain_ = settings.deeplKey;
    } else {
      // Declined once: no further prompts in this run, the key stays in the file.
      state_ = KeychainState::kRefused;
    }
  }
  Settings written = settings;
  // While the keychain holds the key, the file gets it empty and so needs no owner-only
  // protection.
  if (state_ == KeychainState::kAnswered) written.deeplKey.clear();
  return SaveSettings(written, path_, /*ownerOnly=*/!written.deeplKey.isEmpty());
}
