/*
 * Checks that SettingsStore keeps the translation key in a Keychain when a secret service is
 * there, moving it out of the settings file, and otherwise leaves it in that file with owner-only
 * permissions. The key is not taken from the keychain on Load; only LoadDeeplKey fetches it, and
 * only after that does a save move it.
 */
#include "platform/keychain.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include "settings/key_value_file.h"
#include "settings/settings_store.h"
#include "support/temp_work_dir.h"

// Run by CTest twice: on a private D-Bus session with gnome-keyring (KeychainWithSecretService)
// and without any bus (KeychainMissing).
namespace {

const QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString StoredKey(const QString& path) {
  // "-" marks a missing entry, so an emptied deepl_key, read as "", is told apart from none.
  return KeyValueFile::Load(path).ReadText("deepl_key", "-");
}

QFileDevice::Permissions PermissionBits(const QString& path) {
  // The user bits as the file system reports them, without Qt's "this user" duplicates.
  return QFileInfo(path).permissions() &
         ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

TEST(KeychainWithSecretService, KeepsTheKeyAndMovesAnOlderFilesKeyThereAtTheFirstSave) {
  TempWorkDir dir;
  const Keychain keychain("Varnolet test");
  ASSERT_TRUE(keychain.Write("deepl_key", ""));
  // With the service, an unknown key reads as an empty string, whereas the test without a bus gets
  // nullopt.
  EXPECT_EQ(keychain.Read("nothing stored here"), QString());

  Settings older;
  older.deeplKey = "older-key:fx";
  older.deeplTo = "CS";
  ASSERT_TRUE(SaveSettings(older, "data/settings.txt"));

  SettingsStore store("data/settings.txt", keychain);
  Settings settings = store.Load();
  EXPECT_EQ(settings.deeplKey, "older-key:fx");
  // Until a key is needed the keychain is not asked, and the file keeps the key.
  ASSERT_TRUE(store.Save(settings));
  EXPECT_EQ(StoredKey("data/settings.txt"), "older-key:fx");
  // After LoadDeeplKey, the next save moves the key: the file keeps an empty entry plus its other
  // settings, and the keychain gets the key.
  store.LoadDeeplKey(settings);
  EXPECT_EQ(settings.deeplKey, "older-key:fx");
  ASSERT_TRUE(store.Save(settings));
  EXPECT_EQ(StoredKey("data/settings.txt"), "");
  EXPECT_EQ(KeyValueFile::Load("data/settings.txt").ReadText("deepl_to", ""), "CS");
  EXPECT_EQ(keychain.Read("deepl_key"), "older-key:fx");

  settings.deeplKey = "new-key";
  ASSERT_TRUE(store.Save(settings));
  EXPECT_EQ(StoredKey("data/settings.txt"), "");
  SettingsStore next("data/settings.txt", keychain);
  Settings loaded = next.Load();
  // Load alone leaves the key empty here, since the file's entry was emptied.
  EXPECT_EQ(loaded.deeplKey, "");
  next.LoadDeeplKey(loaded);
  EXPECT_EQ(loaded.deeplKey, "new-key");
}

TEST(KeychainMissing, TheKeyStaysInAFileOnlyItsOwnerCanRead) {
  TempWorkDir dir;
  const Keychain keychain("Varnolet test");
  EXPECT_EQ(keychain.Read("deepl_key"), std::nullopt);
  EXPECT_FALSE(keychain.Write("deepl_key", "x"));

  SettingsStore store("data/settings.txt", keychain);
  Settings settings = store.Load();
  store.LoadDeeplKey(settings);
  settings.deeplKey = "plain-key:fx";
  ASSERT_TRUE(store.Save(settings));
  EXPECT_EQ(StoredKey("data/settings.txt"), "plain-key:fx");
  // When the key stays in the file, the file may be read and written by its owner only.
  EXPECT_EQ(PermissionBits("data/settings.txt"), kOwnerOnly);
  SettingsStore next("data/settings.txt", keychain);
  Settings loaded = next.Load();
  next.LoadDeeplKey(loaded);
  EXPECT_EQ(loaded.deeplKey, "plain-key:fx");
}

}  // namespace
