/*
 * Tests how a working folder is chosen from an explicit option, an installation, the program's
 * folder and the current folder, and how PrepareWorkingFolder fills it from a folder of shipped
 * files. The helpers write every shipped file with its own working-folder path as content, so
 * after a copy each file's content shows which shipped file it came from. FillingAWorkingFolder
 * runs each filling test once per layout, installed and runnable, through its bool parameter.
 */
#include "app/working_folder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/temp_work_dir.h"

namespace {

// Parent folders are made first so any nested path can be written. The ASSERT_TRUE leaves only
// this helper, not the test that called it.
void Write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
      << path.toStdString();
}

// An absent file reads as "(missing)" rather than as empty, so a failed expectation cannot be
// mistaken for a copied empty file.
QByteArray Read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Each shipped file by its place in a working folder and in an installation.
const struct {
  // Doubles as the content written into every copy of the file, in both layouts.
  const char* inWorkingFolder;
  const char* installed;
} kShipped[] = {
    {"data/bg.bmp", "bg.bmp"},
    {"data/icon.ico", "icon.ico"},
    {"data/lang/language_en.txt", "lang/language_en.txt"},
    {"data/lang/language_de.txt", "lang/language_de.txt"},
    {"data/tesseract/lumcfg", "tesseract/lumcfg"},
    {"tr/empty.tr", "empty.tr"},
    {"tr/demo.tr", "demo.tr"},
};

// A folder of shipped files in either layout; each file holds its own name.
ShippedFiles MakeShipped(const QString& folder, bool installedLayout) {
  // The installed layout drops the "data/" and "tr/" prefixes, so installed "empty.tr" holds the
  // text "tr/empty.tr".
  for (const auto& file : kShipped) {
    const char* place = installedLayout ? file.installed : file.inWorkingFolder;
    Write(folder + "/" + place, file.inWorkingFolder);
  }
  return {folder, installedLayout};
}

TEST(WorkingFolder, IsChosenByOptionInstallationAndWhereTheFilesAre) {
  QTemporaryDir root;
  const QString withFiles = root.filePath("with");
  const QString bare = root.filePath("bare");
  // Only the data and tr folders are made: in these cases that is enough for a folder to count as
  // holding the shipped files.
  QDir().mkpath(withFiles + "/data");
  QDir().mkpath(withFiles + "/tr");
  QDir().mkpath(bare);
  const QString installed = root.filePath("share/varnolet");
  const QString option = root.filePath("chosen");
  const QString home = root.filePath("home/.local/share");
  // Read as follows: an option always gives the path, and the shipped files come from the
  // installation if there is one, else from the program's folder. Without an option, an
  // installation sends the user to home + "/varnolet" even if the current folder has files.
  // Otherwise the program's folder wins, then the current folder, and with no files anywhere the
  // current folder is used with no shipped files ({}).
  const struct {
    const char* what;
    QString option, installed, program, current;
    QString expectedPath;
    ShippedFiles expectedShipped;
  } cases[] = {
      {"option, installed", option, installed, bare, withFiles, option, {installed, true}},
      {"option, not installed", option, "", withFiles, bare, option, {withFiles, false}},
      {"installed, ignores a current folder with files",
       "",
       installed,
       bare,
       withFiles,
       home + "/varnolet",
       {installed, true}},
      {"build or test folder", "", "", withFiles, withFiles, withFiles, {}},
      {"current folder with files", "", "", bare, withFiles, withFiles, {}},
      {"portable copy started elsewhere", "", "", withFiles, bare, withFiles, {}},
      {"nowhere", "", "", bare, bare, bare, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The arguments go in the order option, installation, program folder, current folder, home.
    const WorkingFolder chosen =
        ChooseWorkingFolder({c.option, c.installed, c.program, c.current, home});
    EXPECT_EQ(chosen.path, c.expectedPath);
    EXPECT_EQ(chosen.shipped.folder, c.expectedShipped.folder);
    EXPECT_EQ(chosen.shipped.installedLayout, c.expectedShipped.installedLayout);
  }
}

class FillingAWorkingFolder : public ::testing::TestWithParam<bool> {
 protected:
  QTemporaryDir root;
  // root is declared before target and folder, so it exists before they are built from its paths;
  // reordering these members would break that.
  const QString target = root.filePath("home/.local/share/varnolet");
  // GetParam() is usable here because gtest sets the parameter before the fixture is constructed.
  const WorkingFolder folder{target, MakeShipped(root.filePath("shipped"), GetParam())};
};

TEST_P(FillingAWorkingFolder, CopiesEveryShippedFileIntoANewFolder) {
  // Installed files may be read-only; the user's copies must not be.
  const QString shippedDemo = folder.shipped.folder + (GetParam() ? "/demo.tr" : "/tr/demo.tr");
  // Making the shipped demo read-only checks that the copy gets owner write permission anyway
  // (checked at the end).
  ASSERT_TRUE(QFile::setPermissions(shippedDemo, QFile::ReadOwner | QFile::ReadOther));
  QString problem;
  ASSERT_TRUE(PrepareWorkingFolder(folder, &problem)) << problem.toStdString();
  for (const auto& file : kShipped) {
    EXPECT_EQ(Read(target + "/" + file.inWorkingFolder), file.inWorkingFolder);
  }
  EXPECT_TRUE(QFile::permissions(target + "/tr/demo.tr") & QFile::WriteOwner);
}

TEST_P(FillingAWorkingFolder, KeepsTheUsersFilesAndAddsWhatIsMissing) {
  QString problem;
  ASSERT_TRUE(PrepareWorkingFolder(folder, &problem)) << problem.toStdString();
  // After the first fill the user changes one file, adds another and deletes a third; the second
  // fill must keep the first two and restore only the deleted one from the shipped content.
  Write(target + "/tr/demo.tr", "changed by the user");
  Write(target + "/data/settings.txt", "the user's settings");
  QFile::remove(target + "/data/lang/language_en.txt");

  ASSERT_TRUE(PrepareWorkingFolder(folder, &problem)) << problem.toStdString();
  EXPECT_EQ(Read(target + "/tr/demo.tr"), "changed by the user");
  EXPECT_EQ(Read(target + "/data/settings.txt"), "the user's settings");
  EXPECT_EQ(Read(target + "/data/lang/language_en.txt"), "data/lang/language_en.txt");
}

// true names the "Installed" run, false the "Runnable" one.
INSTANTIATE_TEST_SUITE_P(Layouts, FillingAWorkingFolder, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Installed" : "Runnable"; });

TEST(WorkingFolder, AFolderThatCannotBeMadeIsReported) {
  QTemporaryDir root;
  // A plain file in the way means the folder below it cannot be made, and the problem text must
  // name that folder's path.
  Write(root.filePath("file"), "not a folder");
  QString problem;
  const WorkingFolder folder{root.filePath("file/varnolet"),
                             MakeShipped(root.filePath("shipped"), true)};
  EXPECT_FALSE(PrepareWorkingFolder(folder, &problem));
  EXPECT_TRUE(problem.contains(root.filePath("file/varnolet"))) << problem.toStdString();
}

// A folder chosen without shipped files (the current one) is used as it is, never filled.
TEST(WorkingFolder, AFolderWithoutShippedFilesIsLeftAlone) {
  QTemporaryDir root;
  QString problem;
  EXPECT_TRUE(PrepareWorkingFolder({root.path(), {}}, &problem));
  EXPECT_TRUE(QDir(root.path()).isEmpty());
}

}  // namespace
