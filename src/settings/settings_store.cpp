#include "settings/settings_store.h"

namespace {

constexpr char kDeeplKeyEntry[] = "deepl_key";

}  // namespace

SettingsStore::SettingsStore(const QString& path, const Keychain& keychain)
    : path_(path), keychain_(keychain) {}

Settings SettingsStore::Load() {
  Settings settings = LoadSettings(path_);
  // The keychain is asked here, before any window exists, and later only when the user changed
  // the key: waiting for its answer runs the event loop, which must not happen amid start-up.
  keyInKeychain_ = keychain_.Read(kDeeplKeyEntry);
  if (!keyInKeychain_) return settings;
  if (settings.deeplKey.isEmpty()) {
    settings.deeplKey = *keyInKeychain_;
  } else if (keychain_.Write(kDeeplKeyEntry, settings.deeplKey)) {
    keyInKeychain_ = settings.deeplKey;
  }
  return settings;
}

bool SettingsStore::Save(const Settings& settings) {
  if (keyInKeychain_ && *keyInKeychain_ != settings.deeplKey &&
      keychain_.Write(kDeeplKeyEntry, settings.deeplKey)) {
    keyInKeychain_ = settings.deeplKey;
  }
  if (keyInKeychain_ == settings.deeplKey) {
    Settings withoutKey = settings;
    withoutKey.deeplKey.clear();
    return SaveSettings(withoutKey, path_);
  }
  return SaveSettings(settings, path_, /*ownerOnly=*/true);
}
