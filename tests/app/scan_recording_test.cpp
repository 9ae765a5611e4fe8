/*
 * Tests scan recording in the editor: the Scan button starts recording, each capture cycle's first
 * and second line texts are added to a list when new, a second click ends recording for review,
 * and the review either inserts the selected entries into the translation file or discards them.
 * The screen, clock, OCR and dialogs are fakes; Play scripts the OCR texts and runs one cycle per
 * step, waiting for each to come to rest. The state goes from Editing through recording to
 * Reviewing and back to Editing, and several tests check which controls each state enables.
 * ScanInTroubleTest repeats the insertion with the file made unwritable in four ways.
 */
#include "editor/scan_recording.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <functional>

#include "app/app_fixture.h"
#include "app/control_window.h"
#include "app/live_translation.h"
#include "editor/editor.h"
#include "editor/editor_window.h"
#include "editor/line_list_model.h"
#include "overlay/overlay_window.h"
#include "settings/settings.h"
#include "support/cycle_waits.h"
#include "support/deadline.h"
#include "support/file_trouble.h"
#include "support/qt_printers.h"

namespace {

// What the game shows in one cycle: the first line and, unless null, the second.
struct Shown {
  QString line1;
  // A null default, not an empty string, means no second line; an empty second line would still be
  // scripted as a reading.
  QString line2 = QString();
};

// A desktop with the subtitle lines in Config1080's two strips; `variant` makes each cycle's
// picture differ, so that every cycle is read afresh.
QImage Desktop(const Shown& shown, int variant) {
  std::vector<DesktopText> texts;
  texts.reserve(2);
  // The drawn words only make each picture differ, since what the line reads comes from the OCR
  // script; the second strip starts 31 pixels below the first.
  texts.push_back({QRect(760, 905, 400, 20), QString("Line %1").arg(variant)});
  if (!shown.line2.isNull()) {
    texts.push_back({QRect(760, 936, 400, 20), QString("Next %1").arg(variant)});
  }
  return DesktopWithTexts(texts);
}

class ScanRecordingTest : public AppTest {
 protected:
  // `beforeStart` runs once the file exists, before the program opens it.
  void StartEditor(const std::function<void()>& beforeStart = {}) {
    MakeTranslation("empty", [&](TranslationFile& file) {
      file.InsertConfig("c", Config1080(700));
      category = file.InsertCategory("scene", 1);
      file.InsertLine("Hello", "Ahoj", 4, category, 0);
    });
    if (beforeStart) beforeStart();
    // GTEST_SKIP inside beforeStart only leaves that lambda, so the skip is checked here before
    // the program starts.
    if (::testing::Test::IsSkipped()) return;
    StartApp(RunMode::Editor);
    ASSERT_EQ(startStatus, 0);
    ASSERT_NE(app->scan(), nullptr);
  }
  EditorWindow& window() { return app->editor()->window(); }
  ScanRecording& scan() { return *app->scan(); }

  // Shows each step for one cycle, the engine reading the step's texts.
  void Play(const std::vector<Shown>& steps) {
    // All texts go into one queue in reading order, first line then second for each step, so each
    // OCR reading takes the next one.
    std::deque<QString> texts;
    for (const Shown& step : steps) {
      texts.push_back(step.line1);
      if (!step.line2.isNull()) texts.push_back(step.line2);
    }
    ocr->Script(texts);
    CaptureCycle& cycle = app->live()->cycle();
    for (const Shown& step : steps) {
      screen.SetDesktop(Desktop(step, ++variant));
      // One millisecond past the period makes the cycle due.
      clock.Advance(CaptureCycle::kCyclePeriodMs + 1);
      cycle.StartCycleIfDue();
      ASSERT_TRUE(CycleComesToRest(cycle));
    }
  }

  std::vector<QString> ListedEntries() {
    std::vector<QString> entries;
    for (int row = 0; row < window().scanList()->count(); ++row) {
      const QListWidgetItem* item = window().scanList()->item(row);
      // The tick the translator sees, not only the mark the insertion stores.
      entries.push_back(item->text() + (item->checkState() == Qt::Checked ? " [2]" : ""));
    }
    return entries;
  }

  // Id of the file's one category, set by StartEditor.
  qint64 category = 0;
  // Keeps growing across Play calls, so no picture repeats between cases.
  int variant = 0;
};

TEST_F(ScanRecordingTest, RecordsEachNewTextOfEitherLineOnce) {
  struct Case {
    const char* name;
    std::vector<Shown> steps;
    std::vector<QString> recorded;
  };
  // An empty cycle between two A's does not make the second A new, only a different text in
  // between does; in the two-line case "Now!" stays on the second line and is listed once, ticked
  // as a second-line entry.
  const Case cases[] = {
      {"a sentence shown for several cycles", {{"A"}, {"A"}, {"A"}}, {"A"}},
      {"A, empty, A", {{"A"}, {""}, {"A"}}, {"A"}},
      {"A, B, A", {{"A"}, {"B"}, {"A"}}, {"A", "B", "A"}},
      {"two-line subtitles",
       {{"Come here.", "Now!"}, {"Come here.", "Now!"}, {"Go.", "Now!"}},
       {"Come here.", "Now! [2]", "Go."}},
  };
  StartEditor();
  // The cases share one program; each ends recording and discards with Yes queued, so the next
  // starts again in Editing.
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    QTest::mouseClick(window().scanButton(), Qt::LeftButton);
    ASSERT_TRUE(scan().recording());
    Play(test.steps);
    EXPECT_EQ(ListedEntries(), test.recorded);
    QTest::mouseClick(window().scanButton(), Qt::LeftButton);
    dialogs.yesNoAnswers = {true};
    QTest::mouseClick(window().discardScanButton(), Qt::LeftButton);
  }
}

TEST_F(ScanRecordingTest, ControlsFollowEditingRecordingAndReviewing) {
  StartEditor();
  EditorWindow& w = window();
  w.show();
  QTest::mouseClick(w.scanButton(), Qt::LeftButton);
  EXPECT_EQ(w.scanButton()->text(), QString::fromUtf8("Ukončit sken"));
  EXPECT_TRUE(w.scanButton()->isEnabled());
  EXPECT_FALSE(w.insertScanButton()->isEnabled());
  EXPECT_FALSE(w.addLineButton()->isEnabled());
  EXPECT_TRUE(w.scanList()->isVisible());
  EXPECT_TRUE(app->live()->cycle().active());
  // Recording also paints into the overlay only if this image changes.
  const QImage idle = app->overlay()->shownImage();
  // "Hello" has a translation: recording still paints nothing into the overlay.
  Play({{"Hello"}, {"B"}});
  EXPECT_EQ(app->overlay()->shownImage(), idle);

  QTest::mouseClick(w.scanButton(), Qt::LeftButton);
  EXPECT_EQ(w.scanButton()->text(), "Skenovat");
  EXPECT_FALSE(w.scanButton()->isEnabled());
  EXPECT_TRUE(w.insertScanButton()->isEnabled());
  EXPECT_TRUE(w.discardScanButton()->isEnabled());
  EXPECT_FALSE(w.addLineButton()->isEnabled());
  // Without live translation the capture ends with the scan.
  EXPECT_FALSE(app->live()->cycle().active());
  EXPECT_TRUE(w.scanList()->item(0)->isSelected());

  // A click copies the topmost selected entry, whichever was clicked.
  w.scanList()->item(1)->setSelected(true);
  emit w.scanList()->itemClicked(w.scanList()->item(1));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "Hello");

  dialogs.yesNoAnswers = {true};
  QTest::mouseClick(w.discardScanButton(), Qt::LeftButton);
  EXPECT_TRUE(w.scanButton()->isEnabled());
  EXPECT_FALSE(w.insertScanButton()->isEnabled());
  EXPECT_TRUE(w.addLineButton()->isEnabled());
  EXPECT_TRUE(w.lineList()->isVisible());
  EXPECT_FALSE(w.scanList()->isVisible());
}

TEST_F(ScanRecordingTest, TheLineImagesShowTheStripsAndAreClearedWhenALineDisappears) {
  StartEditor();
  QTest::mouseClick(window().scanButton(), Qt::LeftButton);
  // A cycle with two lines fills both images; a following cycle with one line must clear the
  // second.
  Play({{"A", "B"}});
  EXPECT_FALSE(window().firstLineImage()->pixmap().isNull());
  EXPECT_FALSE(window().secondLineImage()->pixmap().isNull());
  Play({{"C"}});
  EXPECT_FALSE(window().firstLineImage()->pixmap().isNull());
  EXPECT_TRUE(window().secondLineImage()->pixmap().isNull());
}

// A copy of the screen reads the editor where it lies over the band; the game's window does not.
TEST_F(ScanRecordingTest, TheScanAreaSaysWhenAVarnoletWindowCoversTheBandTheScreenCopyReads) {
  StartEditor();
  EditorWindow& w = window();
  w.show();
  w.move(0, 0);
  QTest::mouseClick(w.scanButton(), Qt::LeftButton);
  Play({{"A"}});
  EXPECT_TRUE(w.scanNote()->text().isEmpty()) << w.scanNote()->text().toStdString();

  w.move(0, 600);  // over the band at row 900
  Play({{"B"}});
  EXPECT_TRUE(w.scanNote()->text().startsWith(QString::fromUtf8("Okno Varnoletu zakrývá")))
      << w.scanNote()->text().toStdString();

  screen.readsWindow = true;
  Play({{"C"}});
  EXPECT_TRUE(w.scanNote()->text().isEmpty());

  screen.readsWindow = false;
  Play({{"D"}});
  QTest::mouseClick(w.scanButton(), Qt::LeftButton);
  EXPECT_TRUE(w.scanNote()->text().isEmpty()) << "the note outlived the scan";
}

// Recording ends in Reviewing, but the capture cycle keeps running because live translation still
// needs it.
TEST_F(ScanRecordingTest, EndingAScanDuringLiveTranslationKeepsTheCaptureRunning) {
  StartEditor();
  ASSERT_TRUE(app->live()->StartLive());
  QTest::mouseClick(window().scanButton(), Qt::LeftButton);
  QTest::mouseClick(window().scanButton(), Qt::LeftButton);
  EXPECT_EQ(scan().state(), ScanRecording::State::Reviewing);
  EXPECT_TRUE(app->live()->cycle().active());
  EXPECT_TRUE(app->live()->liveRunning());
}

TEST_F(ScanRecordingTest, AMonitorThatDoesNotMatchNeitherStartsNorEndsTheScan) {
  StartEditor();
  QTest::mouseClick(window().scanButton(), Qt::LeftButton);
  ASSERT_TRUE(scan().recording());
  // Choosing another monitor mid-scan makes the end click fail the monitor check: one error box,
  // and recording goes on.
  app->controlWindow()->monitorList()->setCurrentIndex(1);
  QTest::mouseClick(window().scanButton(), Qt::LeftButton);
  EXPECT_TRUE(scan().recording());
  EXPECT_EQ(dialogs.errors.size(), 1u);
}

TEST_F(ScanRecordingTest, InsertsTheSelectedEntriesAfterTheCategorysLastLine) {
  StartEditor();
  QTest::mouseClick(window().scanButton(), Qt::LeftButton);
  Play({{"Hello."}, {"Wait...", "Who?"}, {"Skip"}});
  QTest::mouseClick(window().scanButton(), Qt::LeftButton);
  // Review starts with entry 0 selected; adding rows 1 and 2 inserts "Hello.", "Wait..." and
  // "Who?" but not "Skip".
  for (const int row : {1, 2}) window().scanList()->item(row)->setSelected(true);
  QTest::mouseClick(window().insertScanButton(), Qt::LeftButton);

  std::vector<QString> stored;
  for (const StoredLine& line : app->translationFile()->LinesInStoryOrder().rows) {
    stored.push_back(line.key + " e" + QString::number(line.ending));
  }
  // The existing line plus the three inserted: "Hello." is stored under a key starting "Hello
  // (rnd: " rather than "Hello", and the stored keys lack the trailing dots and question mark.
  ASSERT_EQ(stored.size(), 4u);
  EXPECT_TRUE(stored[1].startsWith("Hello (rnd: ")) << stored[1].toStdString();
  EXPECT_EQ(stored[2], "Wait e2");
  EXPECT_EQ(stored[3], "Who e6");
  EXPECT_EQ(scan().state(), ScanRecording::State::Editing);
}

class ScanInTroubleTest : public ScanRecordingTest, public ::testing::WithParamInterface<Trouble> {
 protected:
  // Folder under the work directory where the parameter's trouble is applied to the translation
  // file.
  TroubleFolder folder{workDir.filePath("tr")};
};

TEST_P(ScanInTroubleTest, AnInsertionThatFailsStoresNothingAndKeepsTheScanForAnotherTry) {
  const QString path = "tr/empty.tr";
  StartEditor([&] {
    // Some troubles are set up before the file is opened; if this machine cannot produce the
    // trouble, or writes would not all fail, the case is skipped.
    if (!folder.PrepareBeforeOpen(GetParam(), path) || !folder.EveryWriteFails(GetParam())) {
      GTEST_SKIP() << "this machine cannot make the file " << TroubleName(GetParam());
    }
  });
  if (IsSkipped()) return;
  QTest::mouseClick(window().scanButton(), Qt::LeftButton);
  Play({{"Hello."}, {"Wait...", "Who?"}, {"Skip"}});
  QTest::mouseClick(window().scanButton(), Qt::LeftButton);
  for (const int row : {1, 2}) window().scanList()->item(row)->setSelected(true);
  // The trouble strikes only after recording and selection, so only the insertion meets it.
  folder.Strike(GetParam(), path, app->translationFile()->database());

  QTest::mouseClick(window().insertScanButton(), Qt::LeftButton);
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(dialogs.errors[0].text.contains(QString::fromUtf8("smazán")),
            GetParam() == Trouble::kDeleted)
      << dialogs.errors[0].text.toStdString();
  EXPECT_EQ(scan().state(), ScanRecording::State::Reviewing);
  EXPECT_EQ(ListedEntries(), (std::vector<QString>{"Hello.", "Wait...", "Who? [2]", "Skip"}));
  std::vector<int> selected;
  for (int row = 0; row < window().scanList()->count(); ++row) {
    if (window().scanList()->item(row)->isSelected()) selected.push_back(row);
  }
  // The first entry was chosen when the review began.
  EXPECT_EQ(selected, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(window().lineModel()->rowCount(), 1);
  if (GetParam() == Trouble::kDeleted) return;
  // Once the lock is released, a separate read-only open can confirm the file still holds only the
  // original line.
  folder.ReleaseLock();
  QString error;
  auto reader = TranslationFile::OpenReadOnly(path, &error);
  ASSERT_TRUE(reader) << error.toStdString();
  EXPECT_EQ(reader->LinesInStoryOrder().rows.size(), 1u);
  if (GetParam() != Trouble::kLocked) return;

  // The other program has let go: the same click stores the three and ends the scan view.
  dialogs.errors.clear();
  QTest::mouseClick(window().insertScanButton(), Qt::LeftButton);
  EXPECT_TRUE(dialogs.errors.empty());
  EXPECT_EQ(reader->LinesInStoryOrder().rows.size(), 4u);
  EXPECT_EQ(scan().state(), ScanRecording::State::Editing);
  EXPECT_EQ(window().lineModel()->rowCount(), 4);
}

INSTANTIATE_TEST_SUITE_P(Troubles, ScanInTroubleTest,
                         ::testing::Values(Trouble::kLocked, Trouble::kReadOnly, Trouble::kDiskFull,
                                           Trouble::kDeleted),
                         [](const auto& info) { return TroubleName(info.param); });

// "Nevložit do db" throws the whole scan away: a list with entries is only thrown away on Yes.
TEST_F(ScanRecordingTest, DiscardingRecordedEntriesAsksFirst) {
  StartEditor();
  QTest::mouseClick(window().scanButton(), Qt::LeftButton);
  Play({{"A"}, {"B"}});
  QTest::mouseClick(window().scanButton(), Qt::LeftButton);
  QTest::mouseClick(window().discardScanButton(), Qt::LeftButton);
  ASSERT_EQ(dialogs.questions.size(), 1u);
  EXPECT_EQ(
      dialogs.questions[0].text,
      QString::fromUtf8("Zahodit všechny naskenované řádky (2)? Do překladu se nic nevloží."));
  EXPECT_EQ(scan().state(), ScanRecording::State::Reviewing);
  EXPECT_EQ(ListedEntries(), (std::vector<QString>{"A", "B"}));

  dialogs.yesNoAnswers = {true};
  QTest::mouseClick(window().discardScanButton(), Qt::LeftButton);
  EXPECT_EQ(scan().state(), ScanRecording::State::Editing);

  // Nothing recorded: nothing to lose, nothing to ask.
  QTest::mouseClick(window().scanButton(), Qt::LeftButton);
  QTest::mouseClick(window().scanButton(), Qt::LeftButton);
  QTest::mouseClick(window().discardScanButton(), Qt::LeftButton);
  // The second question came from the discard answered Yes; the empty discard adds none.
  EXPECT_EQ(dialogs.questions.size(), 2u);
  EXPECT_EQ(scan().state(), ScanRecording::State::Editing);
}

TEST_F(ScanRecordingTest, AScanNeedsACategoryAndAConfiguration) {
  struct Case {
    const char* name;
    std::function<void(TranslationFile&)> fill;
    QString refusal;
  };
  const Case cases[] = {
      {"nocategory", [](TranslationFile& file) { file.InsertConfig("c", Config1080(700)); },
       QString::fromUtf8("Soubor zatím nemá žádnou kategorii. Nejdřív ji přidejte tlačítkem + v "
                         "rámečku Kategorie a kapitoly.")},
      {"noconfiguration", [](TranslationFile& file) { file.InsertCategory("scene", 1); },
       QString::fromUtf8("Tento překlad nemá konfiguraci pro tento monitor (1920 × 1080). "
                         "Přidejte ji v editoru: tlačítko Nastavení, rámeček Konfigurace.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has its own file, and currentTitles points the program at it; the dialogs are
    // reset so the error count is per case.
    MakeTranslation(c.name, c.fill);
    Settings stored;
    stored.currentTitles = c.name;
    ASSERT_TRUE(SaveSettings(stored));
    dialogs = RecordingDialogs();
    StartApp(RunMode::Editor);
    ASSERT_EQ(startStatus, 0);
    QTest::mouseClick(window().scanButton(), Qt::LeftButton);
    EXPECT_EQ(scan().state(), ScanRecording::State::Editing);
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0].text, c.refusal);
    app.reset();
  }
}

TEST_F(ScanRecordingTest, AScanStartsOnlyOnceTheEditedLineIsSettled) {
  StartEditor();
  window().translationField()->setText("Nazdar");
  QTest::mouseClick(window().scanButton(), Qt::LeftButton);
  EXPECT_EQ(scan().state(), ScanRecording::State::Editing);
  // The first click, with an unsaved edit and no answer queued, left the scan unstarted; this
  // answer saves the edit, so the second click starts recording.
  dialogs.unsavedAnswers = {Dialogs::UnsavedEdits::kSave};
  QTest::mouseClick(window().scanButton(), Qt::LeftButton);
  EXPECT_TRUE(scan().recording());
  EXPECT_EQ(dialogs.unsavedQuestions.size(), 2u);
  EXPECT_EQ(app->translationFile()->LinesInStoryOrder().rows[0].translation, "Nazdar");
}

}  // namespace
