/*
 * Start-up tests built on the AppTest fixture. Each test makes translation files with
 * MakeTranslation, stores settings with SaveSettings and calls StartApp, then checks startStatus,
 * the boxes recorded in dialogs, the files in the work folder and the state of the control window
 * and overlay. Boxes raised after the windows are up arrive only once events are processed, so
 * tests that count them call QCoreApplication::processEvents first. Tests that start the program
 * more than once call app.reset() between runs, so each run begins from the stored settings alone.
 * The expected Czech texts follow from the default language cs that the first start writes.
 */
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "app/app_fixture.h"
#include "app/control_window.h"
#include "overlay/overlay_window.h"
#include "platform/file_util.h"
#include "platform/program_version.h"
#include "settings/settings.h"
#include "support/qt_printers.h"
#include "translation/database.h"

namespace {

// With no tr/empty.tr on disk, start-up fails with a non-zero status. Exactly one box names the
// expected file, and no control window is built, so controlWindow() returns null.
TEST_F(AppTest, WithoutAnyTranslationFileOneBoxNamesTheFilesAndStartUpFails) {
  StartApp();
  EXPECT_NE(startStatus, 0);
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(dialogs.errors[0].title, "Problém s databází 2");
  EXPECT_TRUE(dialogs.errors[0].text.contains("tr/empty.tr"))
      << dialogs.errors[0].text.toStdString();
  EXPECT_EQ(app->controlWindow(), nullptr);
}

// A file that cannot be opened now (locked, being replaced) is tried again at the next start, and
// the user learns at each start which file did not open and that the empty one is used.
TEST_F(AppTest, AMissingCurrentTranslationFallsBackToEmptyForThisRunAndSaysSo) {
  MakeTranslation("empty");
  // The stored choice names a translation called gone, whose file is never made; only empty exists
  // to fall back on.
  Settings stored;
  stored.currentTitles = "gone";
  ASSERT_TRUE(SaveSettings(stored));

  // Two runs show that the fallback is never written back: the stored name stays gone, so each
  // start tries the same file again and raises the same box.
  for (int run = 0; run < 2; ++run) {
    dialogs.errors.clear();
    StartApp();
    ASSERT_EQ(startStatus, 0);
    // The box does not hold the start-up: it comes once the windows are up.
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_TRUE(app->controlWindow()->isVisible());
    // Boxes are centred on the control window.
    EXPECT_EQ(dialogs.owner, app->controlWindow());
    // Processing events delivers the box that was queued after the windows came up; before this
    // call the recorded list is still empty.
    QCoreApplication::processEvents();
    ASSERT_EQ(dialogs.errors.size(), 1u) << "run " << run;
    EXPECT_TRUE(dialogs.errors[0].text.contains("tr/gone.tr"))
        << dialogs.errors[0].text.toStdString();
    EXPECT_TRUE(
        dialogs.errors[0].text.contains(app->texts().uiText(UiText::kEmptyTranslationUsed)));
    EXPECT_EQ(LoadSettings().currentTitles, "gone");
    app.reset();
  }
}

// Another program writing the current file must not keep the program from starting for long.
TEST_F(AppTest, ATranslationLockedByAnotherProgramFallsBackWithoutAWait) {
  MakeTranslation("empty");
  MakeTranslation("busy");
  Settings stored;
  stored.currentTitles = "busy";
  ASSERT_TRUE(SaveSettings(stored));
  // A second connection holds an exclusive transaction on busy.tr for the whole start-up. The 5000
  // ms bound checks that the program gives up on the locked file quickly instead of waiting for
  // the lock.
  std::unique_ptr<Database> writer = Database::Open(TranslationFile::PathFor("busy"), nullptr);
  ASSERT_TRUE(writer);
  ASSERT_TRUE(writer->Exec("BEGIN EXCLUSIVE"));

  QElapsedTimer timer;
  timer.start();
  StartApp();
  EXPECT_LT(timer.elapsed(), 5000);
  ASSERT_EQ(startStatus, 0);
  QCoreApplication::processEvents();
  ASSERT_EQ(dialogs.errors.size(), 1u);
  // The box opens with the locked-file text filled with the file's path. The stored choice still
  // names busy, so the next start tries it again.
  EXPECT_TRUE(dialogs.errors[0].text.startsWith(
      app->texts().uiText(UiText::kFileLocked).arg(TranslationFile::PathFor("busy"))))
      << dialogs.errors[0].text.toStdString();
  EXPECT_EQ(LoadSettings().currentTitles, "busy");
  // Committing releases the lock before the test ends.
  ASSERT_TRUE(writer->Exec("COMMIT"));
}

TEST_F(AppTest, AFileWithoutTheTranslationTablesGivesOneBoxThatSaysSo) {
  struct Case {
    const char* name;
    QByteArray emptyBytes;  // the fallback's; null: a real translation
    int status;
  };
  // In the first case a real empty translation exists, so start-up succeeds with status 0. In the
  // second, empty.tr is also a zero-length file, so neither translation opens and the status is 1.
  // Both cases expect one box about zero.tr.
  const Case cases[] = {
      {"the empty translation opens instead", QByteArray(), 0},
      {"neither opens", QByteArray(""), 1},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // Resetting the recorded dialogs and removing empty.tr keeps the previous case's boxes and
    // files out of this one.
    dialogs = RecordingDialogs();
    QFile::remove("tr/empty.tr");
    // QByteArray() is null, while QByteArray("") is empty but not null; that difference is what
    // separates the two cases.
    if (test.emptyBytes.isNull()) {
      MakeTranslation("empty");
    } else {
      workDir.WriteFile("tr/empty.tr", test.emptyBytes);
    }
    workDir.WriteFile("tr/zero.tr", QByteArray());
    Settings stored;
    stored.currentTitles = "zero";
    ASSERT_TRUE(SaveSettings(stored));

    StartApp();
    QCoreApplication::processEvents();
    EXPECT_EQ(startStatus, test.status);
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_TRUE(
        dialogs.errors[0].text.contains(QString::fromUtf8("tr/zero.tr: není soubor překladu")))
        << dialogs.errors[0].text.toStdString();
    app.reset();
  }
}

TEST_F(AppTest, AnOversizeFontInTheTranslationIsRefusedWithABoxAndTheProgramRuns) {
  // Column f of table i gets a zero-filled blob one byte over kMaxInfoBlobBytes, the smallest size
  // that must be refused. Start-up still returns 0 with a single box.
  MakeTranslation("empty", [](TranslationFile& file) {
    ASSERT_TRUE(file.database().Exec(
        QStringLiteral("UPDATE i SET f = zeroblob(%1)").arg(kMaxInfoBlobBytes + 1)));
  });
  StartApp();
  EXPECT_EQ(startStatus, 0);
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(dialogs.errors[0].text,
            QString::fromUtf8("Font v souboru překladu je větší než 64 MB."));
}

TEST_F(AppTest, FirstStartWritesTheSettingsFileWithDefaults) {
  MakeTranslation("empty");
  StartApp();
  ASSERT_EQ(startStatus, 0);
  // The written file begins with the UTF-8 byte order mark and uses CRLF line ends. It stores the
  // list positions as 0, the fallback translation's name and cs as the language.
  const QByteArray written = workDir.ReadFile("data/settings.txt");
  EXPECT_TRUE(written.startsWith("\xEF\xBB\xBF\r\nconfig_combo = 0\r\nmonitor_combo = 0\r\n"))
      << written.toStdString();
  EXPECT_TRUE(written.contains("current_titles = empty\r\nlanguage = cs\r\n"));
}

TEST_F(AppTest, ListsAreFilledAndTheStoredChoicesSelected) {
  MakeTranslation("empty", [](TranslationFile& file) {
    file.InsertConfig("b 1440p", Config1080(700));
    file.InsertConfig("a 1080p", Config1080(650));
    file.InsertCategory("intro", 0);
    file.InsertCategory("castle", 2);
    file.InsertCategory("garden", 2);
  });
  Settings stored;
  stored.configCombo = 0;
  stored.monitorCombo = 1;
  stored.chapterCombo = 1;
  ASSERT_TRUE(SaveSettings(stored));

  StartApp();
  ASSERT_EQ(startStatus, 0);
  ControlWindow& control = *app->controlWindow();
  // Position 0 selects a 1080p although it was inserted second, so the list is ordered by name,
  // not by insertion.
  EXPECT_EQ(control.configList()->currentText(), "a 1080p");
  EXPECT_EQ(control.monitorList()->count(), 2);
  EXPECT_EQ(control.monitorList()->itemText(1), "Monitor č.2");
  // Position 1 chooses the second monitor, which the overlay check below relies on. That monitor
  // starts at x 1920 and its centre lies 1280 further, so the 1000-pixel-wide overlay's left edge
  // is 1920 + 1280 - 500 = 2700, at the active configuration's y of 650.
  EXPECT_EQ(control.monitorPosition(), 1);
  // The categories carry chapter numbers 0, 2 and 2, and the list holds one entry per number.
  // Stored position 1 therefore selects chapter 2.
  ASSERT_EQ(control.chapterList()->count(), 2);
  EXPECT_EQ(control.chapterList()->itemText(0), "0");
  EXPECT_EQ(control.selectedChapter(), 2);
  // Centred on the second monitor at the active configuration's height.
  EXPECT_EQ(app->overlay()->pos(), QPoint(1920 + 1280 - 500, 650));
  EXPECT_EQ(control.statusLine()->text(), "Stav: zastaveno.");
}

TEST_F(AppTest, StoredPositionsBeyondTheListsSelectNothing) {
  MakeTranslation("empty",
                  [](TranslationFile& file) { file.InsertConfig("only", Config1080(700)); });
  // Positions that would wrap to a valid index as 32-bit numbers select nothing either.
  const struct {
    // The 64-bit values 4294967296 (2^32) would wrap to 0 as 32-bit numbers, and -4294967295 and
    // 4294967297 would wrap to 1. The remaining values are simply past the ends of these short
    // lists.
    qint64 config, monitor, chapter;
  } cases[] = {{5, 7, 3}, {4294967296, -5, -4294967295}, {-1, 4294967297, 4294967296}};
  for (const auto& c : cases) {
    Settings stored;
    stored.configCombo = c.config;
    stored.monitorCombo = c.monitor;
    stored.chapterCombo = c.chapter;
    ASSERT_TRUE(SaveSettings(stored));
    StartApp();
    ASSERT_EQ(startStatus, 0);
    EXPECT_EQ(app->controlWindow()->configPosition(), -1) << c.config;
    // With position -1 no monitor is chosen. The overlay is then expected at x 960 - 500 = 460 on
    // the first monitor, and at y 0.
    EXPECT_EQ(app->controlWindow()->monitorPosition(), -1) << c.monitor;
    EXPECT_EQ(app->controlWindow()->chapterPosition(), -1) << c.chapter;
    // Without a chosen monitor the overlay stays on the first one, where it can be seen.
    EXPECT_EQ(app->overlay()->pos(), QPoint(460, 0));
    // The stored positions survive the start-up write.
    EXPECT_EQ(LoadSettings().configCombo, c.config);
    // Start-up writes the settings file, yet the out-of-range numbers are kept as stored rather
    // than replaced by -1.
    EXPECT_EQ(LoadSettings().monitorCombo, c.monitor);
    app.reset();
  }
}

TEST_F(AppTest, ChangingMonitorMovesTheOverlayAndStoresTheChoice) {
  MakeTranslation("empty", [](TranslationFile& file) { file.InsertConfig("c", Config1080(800)); });
  StartApp();
  ASSERT_EQ(startStatus, 0);
  // Choosing the second monitor moves the overlay at once to x 1920 + 1280 - 500 = 2700 and the
  // configuration's y of 800. It also writes the choice to the settings file, with no restart.
  app->controlWindow()->monitorList()->setCurrentIndex(1);
  EXPECT_EQ(app->overlay()->pos(), QPoint(2700, 800));
  EXPECT_EQ(LoadSettings().monitorCombo, 1);
}

TEST_F(AppTest, TheEnglishLanguageFileGivesAnEnglishControlWindow) {
  MakeTranslation("empty");
  // The English file comes from the source tree. The checks only require its texts to differ from
  // the Czech ones, not any exact wording.
  workDir.WriteFile("data/lang/language_en.txt",
                    *ReadWholeFile(SourceDir() + "/data/lang/language_en.txt"));
  Settings stored;
  stored.language = "en";
  ASSERT_TRUE(SaveSettings(stored));
  StartApp();
  ASSERT_EQ(startStatus, 0);
  EXPECT_EQ(app->controlWindow()->statusLine()->text(),
            app->texts().uiText(UiText::kStatusStopped));
  EXPECT_NE(app->texts().uiText(UiText::kStatusStopped), "Stav: zastaveno.");
  EXPECT_NE(app->texts().uiText(UiText::kErrorTitle), "Chyba");
}

// Qt's own buttons and dialogs and the idle overlay's hint follow the chosen language too.
TEST_F(AppTest, QtsOwnTextsAndTheIdleHintFollowTheLanguage) {
  MakeTranslation("empty");
  workDir.WriteFile("data/lang/language_en.txt",
                    *ReadWholeFile(SourceDir() + "/data/lang/language_en.txt"));
  const struct {
    QString language;
    QString yes;
  } cases[] = {{"cs", "&Ano"}, {"en", "&Yes"}};
  std::vector<QImage> idle;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language.toStdString());
    Settings stored;
    stored.language = c.language;
    ASSERT_TRUE(SaveSettings(stored));
    StartApp();
    ASSERT_EQ(startStatus, 0);
    // Looking up a string in Qt's QPlatformTheme context shows which Qt translation the program
    // installed for this run.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), c.yes);
    idle.push_back(app->overlay()->shownImage());
    app.reset();
  }
  // After app.reset() the lookup must give the untranslated &Yes again, so the translator is
  // removed at teardown. The streamed text is the failure message.
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), "&Yes")
      << "Qt's translation stays installed after the program";
  // The name is the same; the hint under it is in each language.
  ASSERT_EQ(idle[0].size(), QSize(1000, 80));
  // The idle image is 1000 x 80. Rows 0 to 44 hold the name and must match across languages; rows
  // 50 to 79 hold the hint and must differ.
  EXPECT_EQ(idle[0].copy(0, 0, 1000, 45), idle[1].copy(0, 0, 1000, 45));
  EXPECT_NE(idle[0].copy(0, 50, 1000, 30), idle[1].copy(0, 50, 1000, 30));
}

// Another process (a tuner beside the editor) keeps its own line images: only this process's
// are removed (a process id can come again).
TEST_F(AppTest, StartRemovesThisProcesssLineImagesAndTheTemporaryFonts) {
  MakeTranslation("empty");
  const QString otherProcess = "data/resized1-0.jpg";
  // Files named by LineImagePath belong to this process and must go, as must data/font_tmp3.ttf.
  // data/resized1-0.jpg is named for another process and must remain.
  for (const QString& path : {LineImagePath(1), LineImagePath(2), otherProcess}) {
    workDir.WriteFile(path, "x");
  }
  workDir.WriteFile("data/font_tmp3.ttf", "x");
  StartApp();
  ASSERT_EQ(startStatus, 0);
  EXPECT_FALSE(QFile::exists(LineImagePath(1)));
  EXPECT_FALSE(QFile::exists(LineImagePath(2)));
  EXPECT_FALSE(QFile::exists("data/font_tmp3.ttf"));
  EXPECT_TRUE(QFile::exists(otherProcess));
}

TEST_F(AppTest, TheTranslationsRecordNamesTheControlWindowAndFillsTheAboutWindows) {
  MakeTranslation("empty", [](TranslationFile& file) {
    InfoRecord info;
    info.title = "Duzazuv";
    info.version = "1.3";
    info.author = "Jana";
    file.UpdateInfo(info);
  });
  StartApp();
  ASSERT_EQ(startStatus, 0);
  // The title joins the info record's title and version with one space.
  EXPECT_EQ(app->controlWindow()->windowTitle(), "Duzazuv 1.3");
  // Both buttons open their windows as children of the control window, which is why findChild on
  // it reaches the text fields.
  QTest::mouseClick(app->controlWindow()->findChild<QPushButton*>("aboutButton"), Qt::LeftButton);
  QTest::mouseClick(app->controlWindow()->findChild<QPushButton*>("translationAboutButton"),
                    Qt::LeftButton);
  auto* about = app->controlWindow()->findChild<QPlainTextEdit*>("aboutText");
  auto* translation = app->controlWindow()->findChild<QPlainTextEdit*>("translationAboutText");
  ASSERT_NE(about, nullptr);
  ASSERT_NE(translation, nullptr);
  EXPECT_TRUE(about->toPlainText().startsWith(QString("Varnolet v%1\n").arg(kProgramVersion)));
  EXPECT_TRUE(translation->toPlainText().startsWith("Název: Duzazuv\nAutor: Jana\n"));
}

}  // namespace

namespace {

// Names from the settings file go into paths: none may lead out of tr/ or data/lang/.
TEST_F(AppTest, NamesThatLeadOutOfTheirFoldersAreNotUsed) {
  MakeTranslation("empty");
  QString error;
  ASSERT_TRUE(TranslationFile::Create("outside.tr", &error));
  workDir.WriteFile("language_x.txt", "\xEF\xBB\xBF\r\n41 = Hijacked\r\n");
  Settings stored;
  // Both names climb out of their folders through ../ segments: ../outside would reach outside.tr
  // next to tr/, and the language name would reach language_x.txt in the work folder.
  stored.currentTitles = "../outside";
  // Creating data/lang/language_x gives the x/.. part a real folder to pass through, so the name
  // would resolve if it were used.
  QDir().mkpath("data/lang/language_x");
  stored.language = "x/../../../language_x";
  ASSERT_TRUE(SaveSettings(stored));
  StartApp();
  ASSERT_EQ(startStatus, 0);
  QCoreApplication::processEvents();
  ASSERT_EQ(dialogs.errors.size(), 1u);
  // One box refuses the translation name. The error title still reads Chyba, which shows the
  // escaping language name was not used either.
  EXPECT_TRUE(dialogs.errors[0].text.contains("not the name of a translation"));
  EXPECT_EQ(app->texts().uiText(UiText::kErrorTitle), "Chyba");
}

}  // namespace

namespace {

TEST_F(AppTest, EachAboutWindowOpensOnceAndComesToTheFrontOnTheNextClick) {
  MakeTranslation("empty");
  StartApp();
  ASSERT_EQ(startStatus, 0);
  for (const char* button : {"aboutButton", "translationAboutButton"}) {
    // Three clicks on each button must leave exactly one window of each kind.
    for (int click = 0; click < 3; ++click) {
      QTest::mouseClick(app->controlWindow()->findChild<QPushButton*>(button), Qt::LeftButton);
    }
  }
  EXPECT_EQ(app->controlWindow()->findChildren<QPlainTextEdit*>("aboutText").size(), 1);
  EXPECT_EQ(app->controlWindow()->findChildren<QPlainTextEdit*>("translationAboutText").size(), 1);

  // Once closed, the next click opens it afresh.
  app->controlWindow()->findChild<QWidget*>("aboutWindow")->close();
  // The closed window is deleted through deferred deletion; sending the posted DeferredDelete
  // events finishes it, so the search below finds nothing.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(app->controlWindow()->findChild<QWidget*>("aboutWindow"), nullptr);
  QTest::mouseClick(app->controlWindow()->findChild<QPushButton*>("aboutButton"), Qt::LeftButton);
  EXPECT_NE(app->controlWindow()->findChild<QWidget*>("aboutWindow"), nullptr);
}

TEST_F(AppTest, PlacingTheOverlayGivesItItsFullSize) {
  MakeTranslation("empty", [](TranslationFile& file) { file.InsertConfig("c", Config1080(800)); });
  StartApp();
  ASSERT_EQ(startStatus, 0);
  // The overlay first shows a 300 x 40 image; placing it on another monitor must still give it the
  // full 1000 x 80 size.
  app->overlay()->ShowLayeredImage(QImage(300, 40, QImage::Format_ARGB32), true);
  app->controlWindow()->monitorList()->setCurrentIndex(1);
  EXPECT_EQ(app->overlay()->size(), QSize(1000, 80));
}

}  // namespace
