#include "editor/scan_recording.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "app/app_fixture.h"
#include "app/control_window.h"
#include "app/live_translation.h"
#include "editor/editor.h"
#include "editor/editor_window.h"
#include "overlay/overlay_window.h"

namespace {

// What the game shows in one cycle: the first line and, unless null, the second.
struct Shown {
  QString line1;
  QString line2 = QString();
};

// A desktop with the subtitle lines in Config1080's two strips; `variant` makes each cycle's
// picture differ, so that every cycle is read afresh.
QImage Desktop(const Shown& shown, int variant) {
  std::vector<DesktopText> texts{{QRect(760, 905, 400, 20), QString("Line %1").arg(variant)}};
  if (!shown.line2.isNull()) {
    texts.push_back({QRect(760, 936, 400, 20), QString("Next %1").arg(variant)});
  }
  return DesktopWithTexts(texts);
}

class ScanRecordingTest : public AppTest {
 protected:
  void StartEditor() {
    MakeTranslation("empty", [&](TranslationFile& file) {
      file.InsertConfig("c", Config1080(700));
      category = file.InsertCategory("scene", 1);
      file.InsertLine("Hello", "Ahoj", 4, category, 0);
    });
    StartApp(RunMode::Editor);
    ASSERT_EQ(startStatus, 0);
    ASSERT_NE(app->scan(), nullptr);
  }
  EditorWindow& window() { return app->editor()->window(); }
  ScanRecording& scan() { return *app->scan(); }

  // Shows each step for one cycle, the engine reading the step's texts.
  void Play(const std::vector<Shown>& steps) {
    std::deque<QString> texts;
    for (const Shown& step : steps) {
      texts.push_back(step.line1);
      if (!step.line2.isNull()) texts.push_back(step.line2);
    }
    ocr->Script(texts);
    CaptureCycle& cycle = app->live()->cycle();
    for (const Shown& step : steps) {
      screen.SetDesktop(Desktop(step, ++variant));
      clock.Advance(CaptureCycle::kCyclePeriodMs + 1);
      cycle.StartCycleIfDue();
      ASSERT_TRUE(QTest::qWaitFor(
          [&] { return cycle.state() == CaptureCycle::State::Idle && !cycle.ocrRunning(); }, 5000));
    }
  }

  std::vector<QString> ListedEntries() {
    std::vector<QString> entries;
    for (int row = 0; row < window().scanList()->count(); ++row) {
      const QListWidgetItem* item = window().scanList()->item(row);
      entries.push_back(item->text() + (item->data(Qt::UserRole).toInt() == 1 ? " [2]" : ""));
    }
    return entries;
  }

  qint64 category = 0;
  int variant = 0;
};

TEST_F(ScanRecordingTest, RecordsEachNewTextOfEitherLineOnce) {
  struct Case {
    const char* name;
    std::vector<Shown> steps;
    std::vector<QString> recorded;
  };
  const Case cases[] = {
      {"a sentence shown for several cycles", {{"A"}, {"A"}, {"A"}}, {"A"}},
      {"A, empty, A", {{"A"}, {""}, {"A"}}, {"A"}},
      {"A, B, A", {{"A"}, {"B"}, {"A"}}, {"A", "B", "A"}},
      {"two-line subtitles",
       {{"Come here.", "Now!"}, {"Come here.", "Now!"}, {"Go.", "Now!"}},
       {"Come here.", "Now! [2]", "Go."}},
  };
  StartEditor();
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    QTest::mouseClick(window().scanButton(), Qt::LeftButton);
    ASSERT_TRUE(scan().recording());
    Play(test.steps);
    EXPECT_EQ(ListedEntries(), test.recorded);
    QTest::mouseClick(window().scanButton(), Qt::LeftButton);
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
  for (const int row : {1, 2}) window().scanList()->item(row)->setSelected(true);
  QTest::mouseClick(window().insertScanButton(), Qt::LeftButton);

  std::vector<QString> stored;
  for (const StoredLine& line : app->translationFile()->LinesInStoryOrder().rows) {
    stored.push_back(line.key + " e" + QString::number(line.ending));
  }
  ASSERT_EQ(stored.size(), 4u);
  EXPECT_TRUE(stored[1].startsWith("Hello (rnd: ")) << stored[1].toStdString();
  EXPECT_EQ(stored[2], "Wait e2");
  EXPECT_EQ(stored[3], "Who e6");
  EXPECT_EQ(scan().state(), ScanRecording::State::Editing);
}

}  // namespace
