#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "e2e/demo_game_process.h"
#include "e2e/varnolet_process.h"
#include "e2e/x_desktop.h"
#include "support/qt_printers.h"
#include "translation/translation_assets.h"

namespace {

const QSize kControlWindowSize(220, 355);
// Where the demo translation's 1920x1080 configuration puts the overlay.
const QRect kOverlayArea(460, 756, 1000, 80);
const QPoint kStartButton(160, 207);

// The files a new working folder is filled with.
const char* const kShippedFiles[] = {
    "data/bg.bmp",           "data/icon.ico", "data/lang/language_en.txt",
    "data/tesseract/lumcfg", "tr/empty.tr",   "tr/demo.tr"};

// The package unpacked into a scratch root by the package build test.
QString PackageRoot() { return QStringLiteral(VARNOLET_PACKAGE_ROOT); }

QStringList FilesBelow(const QString& folder) {
  QStringList files;
  QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) files << QDir(folder).relativeFilePath(it.next());
  files.sort();
  return files;
}

int TranslationWidth(const QString& shown) {
  return QFontMetrics(TranslationFont("Arial")).horizontalAdvance(shown);
}

// The installed program as a user with a fresh home starts it from the menu: from a current
// folder that is not its own, although that folder holds a data/ and tr/ of its own.
class InstalledProgramEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QGuiApplication::primaryScreen()->size() != QSize(1920, 1080)) {
      GTEST_SKIP() << "needs a 1920x1080 X screen";
    }
    ASSERT_TRUE(QFile::exists(PackageRoot() + "/usr/bin/varnolet"))
        << "the package was not unpacked into " << PackageRoot().toStdString();
    ASSERT_TRUE(home.isValid());
    foreignFiles = FilesBelow(varnolet.workDir().path());
  }

  QString UserFolder() const { return home.path() + "/.local/share/varnolet"; }

  // Starts the program; false when its control window does not appear.
  bool StartVarnolet() {
    varnolet.Start({}, {"HOME=" + home.path(), "XDG_DATA_HOME="});
    const auto control = x_desktop::WaitForWindow(varnolet.pid(), kControlWindowSize, 10000);
    if (control) controlWindow = *control;
    return control.has_value();
  }

  // Runs the installed varnolet-tr in the user's folder; its exit code.
  int RunTool(const QStringList& arguments, QByteArray* output = nullptr) {
    QProcess tool;
    tool.setWorkingDirectory(UserFolder());
    tool.start(PackageRoot() + "/usr/bin/varnolet-tr", arguments);
    if (!tool.waitForFinished(30000)) return -1;
    if (output) *output = tool.readAllStandardOutput();
    return tool.exitCode();
  }

  // The demo game shows the guard's line and live translation is started; the width of the
  // translation the overlay shows, 0 when none appears.
  int TranslationOfTheGuard() {
    game.ShowSubtitle("Halt! Who goes there?");
    if (!StartVarnolet()) return 0;
    x_desktop::Click(controlWindow.topLeft() + kStartButton);
    int width = 0;
    (void)QTest::qWaitFor([&] { return (width = x_desktop::YellowTextWidth(kOverlayArea)) > 0; },
                          20000);
    return width;
  }

  QTemporaryDir home;
  VarnoletProcess varnolet{PackageRoot() + "/usr/bin/varnolet"};
  DemoGameProcess game{PackageRoot() + "/usr/libexec/varnolet/varnolet-demo-game"};
  QStringList foreignFiles;
  QRect controlWindow;
};

TEST_F(InstalledProgramEndToEnd, MakesTheUserFolderAndTranslatesTheDemoGame) {
  ASSERT_TRUE(StartVarnolet()) << "the control window did not appear";
  for (const char* file : kShippedFiles) {
    EXPECT_TRUE(QFile::exists(UserFolder() + "/" + file)) << file;
  }
  EXPECT_TRUE(QFile::exists(UserFolder() + "/data/settings.txt"));
  EXPECT_EQ(FilesBelow(varnolet.workDir().path()), foreignFiles)
      << "the program wrote into the current folder";
  EXPECT_EQ(varnolet.Terminate(), 0);

  ASSERT_EQ(RunTool({"use", "demo", "--config", "1920x1080", "--chapter", "1"}), 0);
  ASSERT_TRUE(game.Start()) << "the installed demo game did not start";
  EXPECT_GT(TranslationOfTheGuard(), 0) << "no translation appeared over the game";
  EXPECT_EQ(varnolet.Terminate(), 0);
}

TEST_F(InstalledProgramEndToEnd, ALaterStartKeepsTheUsersFilesAndAddsWhatIsMissing) {
  ASSERT_TRUE(StartVarnolet()) << "the control window did not appear";
  EXPECT_EQ(varnolet.Terminate(), 0);

  // The user rewrites a translation of the demo and loses a language file.
  const QString original = "Stůj! Kdo tam?";
  const QString changed = "Stůj! Kdo tam? Ukaž se u brány, ať na tebe vidím!";
  QByteArray source;
  ASSERT_EQ(RunTool({"export", "tr/demo.tr"}, &source), 0);
  ASSERT_TRUE(source.contains(original.toUtf8()));
  source.replace(original.toUtf8(), changed.toUtf8());
  QFile sourceFile(UserFolder() + "/mine.txt");
  ASSERT_TRUE(sourceFile.open(QIODevice::WriteOnly) && sourceFile.write(source) == source.size());
  sourceFile.close();
  ASSERT_TRUE(QFile::remove(UserFolder() + "/tr/demo.tr"));
  ASSERT_EQ(RunTool({"import", "tr/demo.tr", "mine.txt"}), 0);
  ASSERT_TRUE(QFile::remove(UserFolder() + "/data/lang/language_en.txt"));
  ASSERT_EQ(RunTool({"use", "demo", "--config", "1920x1080", "--chapter", "1"}), 0);

  ASSERT_TRUE(game.Start()) << "the installed demo game did not start";
  const int shown = TranslationOfTheGuard();
  const int originalWidth = TranslationWidth("Strážný: " + original);
  const int changedWidth = TranslationWidth("Strážný: " + changed);
  EXPECT_GT(shown, (originalWidth + changedWidth) / 2)
      << "shown " << shown << " px wide; the user's translation is " << changedWidth
      << ", the shipped one " << originalWidth;
  EXPECT_TRUE(QFile::exists(UserFolder() + "/data/lang/language_en.txt"));
  EXPECT_EQ(varnolet.Terminate(), 0);
}

}  // namespace
