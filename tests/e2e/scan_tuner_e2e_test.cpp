// The tuner and scan recording on the demo game: the application runs in this process with the
// real screen, monitors, windows and Tesseract, so the test can read its controls directly.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <limits>

#include "app/application.h"
#include "app/live_translation.h"
#include "app/tuner_mode.h"
#include "capture/ocr_engine_choice.h"
#include "demo_layout.h"
#include "e2e/demo_game_process.h"
#include "e2e/varnolet_process.h"
#include "e2e/waits.h"
#include "editor/editor.h"
#include "editor/editor_window.h"
#include "overlay/overlay_window.h"
#include "platform/capture_choice.h"
#include "platform/clock.h"
#include "platform/monitor_list.h"
#include "platform/screen_source.h"
#include "settings/settings.h"
#include "support/new_translation_file.h"
#include "support/qt_printers.h"
#include "support/temp_work_dir.h"
#include "support/test_doubles.h"
#include "tuning/tuner_preview.h"
#include "tuning/tuner_window.h"

namespace {

int RedPixelsOnRow(const QImage& image, int row) {
  int red = 0;
  for (int x = 0; x < image.width(); ++x) red += image.pixel(x, row) == qRgb(255, 0, 0) ? 1 : 0;
  return red;
}

// The demo game beside Varnolet started in this process from a copy of the runnable folder, on a
// translation file the test makes: the demo game's 1920x1080 configuration and one empty
// category, reading with the command-line engine.
class OnDemoGame : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QGuiApplication::primaryScreen()->size() != QSize(1920, 1080)) {
      GTEST_SKIP() << "needs a 1920x1080 X screen";
    }
    ASSERT_TRUE(game.Start()) << "the demo game did not start";
    CopyTree(RunDir() + "/data", workDir.filePath("data"));
    auto file = NewTranslationFile("tr/recorded.tr");
    ASSERT_TRUE(file);
    configRow = file->InsertConfig("1920x1080", DemoCaptureConfig(QSize(1920, 1080)));
    category = file->InsertCategory("Nahráno", 1);
    Settings settings;
    settings.currentTitles = "recorded";
    settings.ocrEngine = "process";
    ASSERT_TRUE(SaveSettings(settings, "data/settings.txt"));
  }

  void StartApp(RunMode mode) {
    app = std::make_unique<Application>(
        mode, PlatformServices{dialogs, clock, monitors, screen, MakeOcrEngine, MakeCaptureSource});
    ASSERT_EQ(app->Start(), 0);
  }
  // Starts the capture in the tuner and waits until it has read `text`.
  void StartAndRead(const TunerWindow& tuner, const QString& text) {
    ASSERT_TRUE(app->live()->StartLive());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return tuner.recognisedText()->text() == text; }, kDeadlineMs))
        << tuner.recognisedText()->text().toStdString();
  }
  void UseCapture(const QString& capture) {
    Settings settings = LoadSettings("data/settings.txt");
    settings.capture = capture;
    ASSERT_TRUE(SaveSettings(settings, "data/settings.txt"));
  }

  void TearDown() override {
    if (app) app->End();
  }

  DemoGameProcess game;
  TempWorkDir workDir;
  RecordingDialogs dialogs;
  SteadyClock clock;
  QtMonitorList monitors;
  QtScreenSource screen;
  std::unique_ptr<Application> app;
  qint64 configRow = 0;
  qint64 category = 0;
};

TEST_F(OnDemoGame, TheTunerReadsTheSubtitleAndMarksTheThreeScanRows) {
  game.ShowSubtitle("Halt! Who goes there?");
  StartApp(RunMode::Tuner);
  TunerWindow& tuner = app->tuner()->window();
  ASSERT_NO_FATAL_FAILURE(StartAndRead(tuner, "Halt! Who goes there?"));
  const QImage strip = tuner.stripImage()->pixmap().toImage();
  const CaptureConfig config = DemoCaptureConfig(QSize(1920, 1080));
  for (const int row : {config.scanRow1, config.scanRow2, config.scanRow3}) {
    EXPECT_GT(RedPixelsOnRow(strip, row), 0) << "row " << row;
  }
  EXPECT_EQ(RedPixelsOnRow(strip, 0), 0);

  // A height below 10 grabs 10 rows, scaled to a strip; the capture goes on.
  tuner.lineHeightField()->setText("0");
  QTest::mouseClick(tuner.heightDownButton(), Qt::LeftButton);
  EXPECT_EQ(tuner.lineHeightField()->text(), "-1");
  QSignalSpy read(&app->live()->cycle(), &CaptureCycle::firstLineRead);
  ASSERT_TRUE(read.wait(kDeadlineMs)) << "no cycle ran with a band of -1 rows";
  game.ShowSubtitle("Yes.");
  tuner.lineHeightField()->setText(QString::number(config.lineHeight));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return tuner.recognisedText()->text() == "Yes."; }, kDeadlineMs))
      << tuner.recognisedText()->text().toStdString();
}

// Values from a file far beyond any screen: the player copies the real screen and paints its
// overlay on it, the tuner draws its preview, all within the monitor; the sanitizer build checks
// every sum on the way.
TEST_F(OnDemoGame, BandValuesFarBeyondTheScreenKeepThePlayerAndTheTunerOnTheMonitor) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  const struct {
    const char* name;
    int top;
    int overlayTop;
  } cases[] = {
      {"beyond the bottom", kMax, kMax},
      {"above the top", kMin, kMin},
      {"the whole monitor", -50, kMax},
  };
  game.ShowSubtitle("Halt! Who goes there?");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CaptureConfig config = DemoCaptureConfig(QSize(1920, 1080));
    config.bandTop = config.secondLineOffset = c.top;
    config.lineHeight = config.twoLineHeight = config.bandWidth = kMax;
    config.overlayTop = c.overlayTop;
    {
      QString error;
      auto file = TranslationFile::Open("tr/recorded.tr", &error);
      ASSERT_TRUE(file) << error.toStdString();
      ASSERT_TRUE(file->UpdateConfig(configRow, "1920x1080", config));
    }
    StartApp(RunMode::Player);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app->overlay()));
    EXPECT_TRUE(QRect(0, 0, 1920, 1080).contains(app->overlay()->geometry()));
    ASSERT_TRUE(app->live()->StartLive());
    // Several cycles grab the band; nothing must go wrong.
    QTest::qWait(1500);
    app->live()->StopLive();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(app->overlay()));
    EXPECT_FALSE(app->endRequested());
    app->End();
    app.reset();

    StartApp(RunMode::Tuner);
    QSignalSpy marked(&app->live()->cycle(), &CaptureCycle::stripMarked);
    ASSERT_TRUE(app->live()->StartLive());
    // Polled: once the first application has ended, event loops of this thread return at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !marked.isEmpty(); }, kDeadlineMs)) << "no cycle ran";
    EXPECT_EQ(app->tuner()->window().previewImage()->pixmap().height(), kTunerPreviewHeight);
    EXPECT_FALSE(app->endRequested());
    app->End();
    app.reset();
    EXPECT_TRUE(dialogs.errors.empty());
  }
}

// Calibrating on a desktop where only windows can be read: the tuner reads the game's window under
// a window that covers the band, and previews the game's picture, not what covers it.
TEST_F(OnDemoGame, WithTheGamesWindowReadTheTunerReadsUnderACoverAndPreviewsTheGame) {
  UseCapture("window");
  game.ShowSubtitle("Halt! Who goes there?");
  const CaptureConfig config = DemoCaptureConfig(QSize(1920, 1080));
  const QColor coverColour(90, 200, 90);
  QWidget cover(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  cover.setStyleSheet("background: rgb(90, 200, 90)");
  cover.setGeometry(QRect(560, config.bandTop - 20, 800, config.lineHeight + 40));
  cover.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));

  StartApp(RunMode::Tuner);
  TunerWindow& tuner = app->tuner()->window();
  ASSERT_NO_FATAL_FAILURE(StartAndRead(tuner, "Halt! Who goes there?"));

  app->tuner()->DrawPreview();
  const QImage preview = tuner.previewImage()->pixmap().toImage();
  const double scale = double(kTunerPreviewHeight) / 1080;
  const QPoint coverCentre = cover.geometry().center();
  const QColor shown =
      preview.pixelColor(int(coverCentre.x() * scale), int(coverCentre.y() * scale));
  EXPECT_NE(shown.rgb(), coverColour.rgb()) << "the preview shows the window over the game";
}

TEST_F(OnDemoGame, RecordsTwoLineSubtitlesAndInsertsThemInOrder) {
  StartApp(RunMode::Editor);
  EditorWindow& editor = app->editor()->window();
  ASSERT_EQ(app->editor()->CurrentCategoryId(), category);
  QTest::mouseClick(editor.scanButton(), Qt::LeftButton);
  ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors[0].text.toStdString();

  const std::vector<QString> shown = {"Halt! Who goes there?|Come closer to the fire.",
                                      "Are you the miller?|Yes.", "How dark it is down here..."};
  QListWidget& list = *editor.scanList();
  int expectedEntries = 0;
  for (const QString& subtitle : shown) {
    game.ShowSubtitle(subtitle);
    expectedEntries += static_cast<int>(subtitle.count('|')) + 1;
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.count() >= expectedEntries; }, kDeadlineMs))
        << "recorded so far: " << list.count();
  }
  QTest::mouseClick(editor.scanButton(), Qt::LeftButton);
  ASSERT_EQ(list.count(), expectedEntries);
  list.selectAll();
  QTest::mouseClick(editor.insertScanButton(), Qt::LeftButton);
  EXPECT_TRUE(dialogs.errors.empty());
  app->End();
  app.reset();

  QProcess exporter;
  exporter.start(RunDir() + "/varnolet-tr", {"export", "tr/recorded.tr"});
  ASSERT_TRUE(exporter.waitForFinished(kDeadlineMs));
  const QString exported = QString::fromUtf8(exporter.readAllStandardOutput());
  // The lines of the second subtitle row carry the mark (the fourth field).
  EXPECT_TRUE(
      exported.contains("[category Nahráno]\n"
                        "| Halt! Who goes there? |\n"
                        "| Come closer to the fire. |  | 1\n"
                        "| Are you the miller? |\n"
                        "| Yes. |  | 1\n"
                        "| How dark it is down here... |\n"))
      << exported.toStdString();

  // The endings are stored apart from the text.
  QString error;
  auto file = TranslationFile::Open("tr/recorded.tr", &error);
  ASSERT_TRUE(file) << error.toStdString();
  Statement rows = file->database().Prepare("SELECT so,e,v FROM t ORDER BY p");
  std::vector<QString> stored;
  while (rows.Next()) {
    stored.push_back(rows.Text(0) + " e" + QString::number(rows.Int(1)) + " v" +
                     QString::number(rows.Int(2)));
  }
  EXPECT_EQ(stored,
            (std::vector<QString>{"Halt! Who goes there e6 v0", "Come closer to the fire e1 v1",
                                  "Are you the miller e6 v0", "Yes e1 v1",
                                  "How dark it is down here e2 v0"}));
}

}  // namespace
