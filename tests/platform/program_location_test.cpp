/*
 * Checks that helper programs and data are found from the program's own folder on a prefix laid
 * out like an installation, with helpers under libexec/varnolet and data under share/varnolet.
 */
#include "platform/program_location.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Creates any missing parent folders and an empty file, adding the owner's execute bit when asked.
// A failed open ends only this helper, not the test.
void MakeFile(const QString& path, bool executable = false) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  if (executable) file.setPermissions(file.permissions() | QFile::ExeOwner);
}

// An installation as `cmake --install` lays it out below a prefix.
class InstalledLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeFile(prefix.filePath("bin/varnolet"), true);
    MakeFile(prefix.filePath("libexec/varnolet/varnolet-ocr"), true);
    MakeFile(prefix.filePath("share/varnolet/empty.tr"));
  }
  QTemporaryDir prefix;
  const QString bin = prefix.filePath("bin");
};

TEST_F(InstalledLayout, HelpersAndDataAreFoundFromTheProgramsFolder) {
  EXPECT_EQ(HelperProgramPath(bin, "varnolet-ocr"),
            prefix.filePath("libexec/varnolet/varnolet-ocr"));
  EXPECT_EQ(InstalledDataFolder(bin), prefix.filePath("share/varnolet"));
}

TEST_F(InstalledLayout, AHelperBesideTheProgramWins) {
  // A helper in bin itself is taken before the one under libexec.
  MakeFile(prefix.filePath("bin/varnolet-ocr"), true);
  EXPECT_EQ(HelperProgramPath(bin, "varnolet-ocr"), prefix.filePath("bin/varnolet-ocr"));
}

// A build or portable folder next to an unrelated share/varnolet is not an installation.
TEST_F(InstalledLayout, AFolderWithoutTheShippedTranslationIsNoInstallation) {
  // Removing just empty.tr makes the data folder come back empty, so that file is what marks the
  // folder as installed data.
  QFile::remove(prefix.filePath("share/varnolet/empty.tr"));
  EXPECT_EQ(InstalledDataFolder(bin), "");
}

}  // namespace
