#include "app/tuner_mode.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "app/app_fixture.h"
#include "app/live_translation.h"
#include "overlay/overlay_window.h"
#include "tuning/tuner_window.h"

namespace {

// A 1920 x 1080 desktop with a white subtitle in the line strip of Config1080's band.
QImage DesktopWithSubtitle() { return DesktopWithTexts({{QRect(860, 905, 200, 20), "Follow me"}}); }

int RedPixelsOnRow(const QImage& image, int row) {
  int red = 0;
  for (int x = 0; x < image.width(); ++x) red += image.pixel(x, row) == qRgb(255, 0, 0) ? 1 : 0;
  return red;
}

class TunerModeTest : public AppTest {
 protected:
  void StartTuner(const CaptureConfig& config) {
    MakeTranslation("empty", [&](TranslationFile& file) { file.InsertConfig("c", config); });
    StartApp(RunMode::Tuner);
    ASSERT_EQ(startStatus, 0);
    ASSERT_NE(app->tuner(), nullptr);
  }
  TunerWindow& tuner() { return app->tuner()->window(); }
  void WaitForText(const QString& text) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return tuner().recognisedText()->text() == text; }, 5000))
        << tuner().recognisedText()->text().toStdString();
  }
};

TEST_F(TunerModeTest, OpensBesideTheControlWindowWithTheActiveConfiguration) {
  StartTuner(Config1080(700));
  EXPECT_TRUE(tuner().isVisible());
  EXPECT_EQ(tuner().topField()->text(), "900");
  EXPECT_EQ(tuner().outlineHeightField()->text(), "62");
  EXPECT_EQ(tuner().row2Field()->text(), "15");
  // Drawn once the fields were filled.
  EXPECT_EQ(tuner().previewImage()->pixmap().height(), kTunerPreviewHeight);
  // Once for all seven fields: each drawing copies the whole monitor.
  EXPECT_EQ(screen.grabs(), 1);
  EXPECT_FALSE(tuner().warningLine()->isVisibleTo(&tuner()));
}

TEST_F(TunerModeTest, WarnsWhenTheOverlayOrAScanRowWouldSpoilTheCapture) {
  StartTuner(Config1080(920));
  EXPECT_TRUE(tuner().warningLine()->isVisibleTo(&tuner()));
  EXPECT_TRUE(tuner().warningLine()->text().contains(QString::fromUtf8("překrývá")));

  tuner().row2Field()->setText("31");
  EXPECT_TRUE(tuner().warningLine()->text().contains(QString::fromUtf8("Červená 2")));
  tuner().row2Field()->setText("15");
  EXPECT_FALSE(tuner().warningLine()->text().contains(QString::fromUtf8("Červená 2")));
}

// The game's own window never holds the overlay: there it may lie over the band.
TEST_F(TunerModeTest, TheOverlayOverTheBandIsNoWarningWhenTheGameWindowIsRead) {
  screen.readsWindow = true;
  StartTuner(Config1080(920));
  EXPECT_FALSE(tuner().warningLine()->isVisibleTo(&tuner()));
}

TEST_F(TunerModeTest, EachCycleShowsTheMarkedStripAndTheTextReadFromIt) {
  screen.SetDesktop(DesktopWithSubtitle());
  ocrScript = {"Follow me", "Follow me!"};
  StartTuner(Config1080(700));
  ASSERT_TRUE(app->live()->StartLive());
  WaitForText("Follow me");
  const QImage strip = tuner().stripImage()->pixmap().toImage();
  for (const int row : {12, 15, 18}) EXPECT_GT(RedPixelsOnRow(strip, row), 0) << row;
  // Nothing of the tuner's reading is translated into the overlay.
  EXPECT_FALSE(app->overlay()->isVisible());

  // "Výška -" at 0 gives -1; the grab raises the band to 10 rows and the capture goes on.
  tuner().lineHeightField()->setText("0");
  QTest::mouseClick(tuner().heightDownButton(), Qt::LeftButton);
  EXPECT_EQ(tuner().lineHeightField()->text(), "-1");
  EXPECT_EQ(app->live()->CurrentSetup().band.height, 10);
  screen.SetDesktop(QImage(3840, 1440, QImage::Format_RGB32));
  clock.Advance(CaptureCycle::kCyclePeriodMs + 1);
  app->live()->cycle().StartCycleIfDue();
  WaitForText("Follow me!");
}

TEST_F(TunerModeTest, ScanRowsOutsideTheStripReadAsDarkAndTheCaptureGoesOn) {
  screen.SetDesktop(DesktopWithSubtitle());
  StartTuner(Config1080(700));
  for (QLineEdit* field : {tuner().row1Field(), tuner().row2Field(), tuner().row3Field()}) {
    field->setText("-40");
  }
  tuner().row3Field()->setText("100000");
  QSignalSpy read(&app->live()->cycle(), &CaptureCycle::firstLineRead);
  ASSERT_TRUE(app->live()->StartLive());
  ASSERT_TRUE(read.wait(5000));
  // No row meets the text, so no line is found and no pixel is marked.
  const QImage strip = tuner().stripImage()->pixmap().toImage();
  for (int row = 0; row < strip.height(); ++row) ASSERT_EQ(RedPixelsOnRow(strip, row), 0) << row;
  EXPECT_TRUE(QFile::exists("data/resized1.jpg"));
}

}  // namespace
