/*
 * Tests of the tuner mode, built on TunerModeTest. StartTuner makes a translation holding the
 * given configuration and starts the program as a tuner. The tests then edit the tuner's fields,
 * start live capture, and step cycles by advancing the fake clock past kCyclePeriodMs and calling
 * StartCycleIfDue. Results are read from the tuner's fields, preview, strip image and warning
 * line, and from the live setup's band. Waits are bounded by kDeadlineMs because recognition
 * finishes only after events are processed.
 */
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
#include "platform/file_util.h"
#include "settings/settings.h"
#include "support/deadline.h"
#include "support/qt_printers.h"
#include "tuning/tuner_window.h"

namespace {

// A 1920 x 1080 desktop with a white subtitle in the line strip of Config1080's band.
QImage DesktopWithSubtitle() { return DesktopWithTexts({{QRect(860, 905, 200, 20), "Follow me"}}); }

// Counts the pixels on one row that are exactly pure red, the colour the tuner marks its scan rows
// in. A count above zero shows the row was marked.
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
  // The label changes only after asynchronous reading, so the test waits for it. On timeout the
  // failure message shows what the label held instead.
  void WaitForText(const QString& text) {
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return tuner().recognisedText()->text() == text; }, kDeadlineMs))
        << tuner().recognisedText()->text().toStdString();
  }
};

TEST_F(TunerModeTest, OpensBesideTheControlWindowWithTheActiveConfiguration) {
  StartTuner(Config1080(700));
  EXPECT_TRUE(tuner().isVisible());
  // Config1080(700) fills top 900, outline height 62 and row 2 at 15. The overlay at y 700 lies
  // above the band, so no warning shows.
  EXPECT_EQ(tuner().topField()->text(), "900");
  EXPECT_EQ(tuner().outlineHeightField()->text(), "62");
  EXPECT_EQ(tuner().row2Field()->text(), "15");
  // Drawn once the fields were filled.
  EXPECT_EQ(tuner().previewImage()->pixmap().height(), kTunerPreviewHeight);
  // Once for all seven fields: each drawing copies the whole monitor.
  EXPECT_EQ(screen.grabs(), 1);
  EXPECT_FALSE(tuner().warningLine()->isVisibleTo(&tuner()));
}

// "Find the text" watches the monitor for a few seconds, puts the band it found into the fields and
// names the style; a monitor without text says so and leaves the fields.
TEST_F(TunerModeTest, FindTheTextFillsTheBandAndNamesTheStyle) {
  // An empty desktop comes first. The search must disable the button while it runs, end with a
  // not-found message and leave top at 900.
  StartTuner(Config1080(700));
  screen.SetDesktop(DesktopWithTexts({}));
  QPushButton* find = tuner().findTextButton();
  find->click();
  EXPECT_FALSE(find->isEnabled());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.messages.empty(); }, kDeadlineMs));
  EXPECT_EQ(dialogs.messages.back().text.left(15), "Text nenalezen.");
  EXPECT_EQ(tuner().topField()->text(), "900");
  EXPECT_TRUE(find->isEnabled());

  // A copy of the screen holds the tuner itself, with lines of text of its own: they are no
  // game's, whatever they say.
  const QRect tunerArea = tuner().frameGeometry();
  std::vector<DesktopText> texts = {
      {QRect(560, 960, 800, 30), "Where is the ship, captain? Follow me now."}};
  // Four text lines are drawn inside the tuner's own frame on the copied desktop. The band found
  // must still be the game line at y 960, so top lands between 950 and 970 and the width reaches
  // that line's 800 pixels.
  for (int row = 0; row < 4; ++row) {
    texts.push_back({QRect(tunerArea.left() + 20, tunerArea.top() + 60 + 24 * row, 700, 22),
                     "Show the first subtitle line here and read it back"});
  }
  screen.SetDesktop(DesktopWithTexts(texts));
  find->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.messages.size() == 2; }, kDeadlineMs));
  EXPECT_TRUE(dialogs.messages.back().text.startsWith("Text nalezen. Řádků: 1, zarovnání: na střed"))
      << dialogs.messages.back().text.toStdString();
  const int top = tuner().topField()->text().toInt();
  EXPECT_GE(top, 950);
  EXPECT_LE(top, 970);
  EXPECT_GE(tuner().widthField()->text().toInt(), 800);
  EXPECT_EQ(tuner().recognisedText()->text(), "");
}

// The notes name the fields as the configuration panel labels them, in the user's language.
TEST_F(TunerModeTest, WarnsWhenTheOverlayOrAScanRowWouldSpoilTheCapture) {
  const struct {
    QString language;
    QString overlap;
    QString row;
  } cases[] = {
      {"cs", QString::fromUtf8("Překlad (Pozice překladu Y) překrývá snímanou oblast"),
       QString::fromUtf8("Červená 2 leží mimo řádky 0 až 30")},
      {"en", "The translation (Overlay Y) covers the captured band",
       "Red 2 lies outside rows 0 to 30"},
  };
  workDir.WriteFile("data/lang/language_en.txt",
                    *ReadWholeFile(SourceDir() + "/data/lang/language_en.txt"));
  // Config1080(920) puts the overlay at y 920, inside the band that starts at row 900, so the
  // overlap note shows at start in both languages.
  MakeTranslation("empty", [](TranslationFile& file) { file.InsertConfig("c", Config1080(920)); });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language.toStdString());
    Settings stored;
    stored.language = c.language;
    ASSERT_TRUE(SaveSettings(stored));
    StartApp(RunMode::Tuner);
    ASSERT_EQ(startStatus, 0);
    EXPECT_TRUE(tuner().warningLine()->isVisibleTo(&tuner()));
    EXPECT_TRUE(tuner().warningLine()->text().startsWith(c.overlap))
        << tuner().warningLine()->text().toStdString();

    // Row 2 at 31 lies just past the allowed rows 0 to 30 and adds its note; setting it back to 15
    // removes that note.
    tuner().row2Field()->setText("31");
    EXPECT_TRUE(tuner().warningLine()->text().contains(c.row));
    tuner().row2Field()->setText("15");
    EXPECT_FALSE(tuner().warningLine()->text().contains(c.row));
    app.reset();
  }
}

// The game's own window never holds the overlay: there it may lie over the band.
TEST_F(TunerModeTest, TheOverlayOverTheBandIsNoWarningWhenTheGameWindowIsRead) {
  // When the game's window is read instead of the screen, the same overlay at 920 gives no
  // warning.
  screen.readsWindow = true;
  StartTuner(Config1080(920));
  EXPECT_FALSE(tuner().warningLine()->isVisibleTo(&tuner()));
}

TEST_F(TunerModeTest, EachCycleShowsTheMarkedStripAndTheTextReadFromIt) {
  screen.SetDesktop(DesktopWithSubtitle());
  // The two scripted readings are returned in order, one for each cycle.
  ocrScript = {"Follow me", "Follow me!"};
  StartTuner(Config1080(700));
  ASSERT_TRUE(app->live()->StartLive());
  WaitForText("Follow me");
  const QImage strip = tuner().stripImage()->pixmap().toImage();
  // Rows 12, 15 and 18 must each hold red marks; 15 is the row 2 field's value.
  for (const int row : {12, 15, 18}) EXPECT_GT(RedPixelsOnRow(strip, row), 0) << row;
  // Nothing of the tuner's reading is translated into the overlay.
  EXPECT_FALSE(app->overlay()->isVisible());

  // "Výška -" at 0 gives -1; the grab raises the band to 10 rows and the capture goes on.
  tuner().lineHeightField()->setText("0");
  // Lowering from 0 writes -1 into the field, but the band used for capture is 10 rows high. The
  // next cycle, started by hand on an empty desktop, still gives the second scripted reading.
  QTest::mouseClick(tuner().heightDownButton(), Qt::LeftButton);
  EXPECT_EQ(tuner().lineHeightField()->text(), "-1");
  EXPECT_EQ(app->live()->CurrentSetup().band.height, 10);
  screen.SetDesktop(DesktopWithTexts({}));
  clock.Advance(CaptureCycle::kCyclePeriodMs + 1);
  app->live()->cycle().StartCycleIfDue();
  WaitForText("Follow me!");
}

TEST_F(TunerModeTest, ScanRowsOutsideTheStripReadAsDarkAndTheCaptureGoesOn) {
  screen.SetDesktop(DesktopWithSubtitle());
  StartTuner(Config1080(700));
  for (QLineEdit* field : {tuner().row1Field(), tuner().row2Field(), tuner().row3Field()}) {
    // All three rows go above the strip at -40, then row 3 goes far below it at 100000. Rows
    // outside the strip count as dark, so the first read still completes and writes the line image
    // file.
    field->setText("-40");
  }
  tuner().row3Field()->setText("100000");
  QSignalSpy read(&app->live()->cycle(), &CaptureCycle::firstLineRead);
  ASSERT_TRUE(app->live()->StartLive());
  ASSERT_TRUE(read.wait(kDeadlineMs));
  // No row meets the text, so no line is found and no pixel is marked.
  const QImage strip = tuner().stripImage()->pixmap().toImage();
  for (int row = 0; row < strip.height(); ++row) ASSERT_EQ(RedPixelsOnRow(strip, row), 0) << row;
  EXPECT_TRUE(QFile::exists(LineImagePath(1)));
}

TEST_F(TunerModeTest, BandValuesFarBeyondTheMonitorAreClippedAndTheTunerGoesOn) {
  struct Case {
    const char* name;
    const char* top;
    const char* lineHeight;
    const char* width;
  };
  // The cases push the fields to the ends of the 32-bit range. After clipping, the band must
  // either have width 0 or lie wholly inside the 1920 x 1080 monitor, and each case must still
  // complete a cycle.
  const Case cases[] = {
      {"the widest band", "900", "31", "2147483647"},
      {"the tallest band at the bottom row", "2147483647", "2147483647", "800"},
      {"the lowest top, the tallest band", "-2147483648", "2147483647", "2147483647"},
      {"the narrowest band", "900", "31", "-2147483648"},
  };
  screen.SetDesktop(DesktopWithSubtitle());
  StartTuner(Config1080(700));
  ASSERT_TRUE(app->live()->StartLive());
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    tuner().topField()->setText(test.top);
    tuner().lineHeightField()->setText(test.lineHeight);
    tuner().widthField()->setText(test.width);
    tuner().outlineHeightField()->setText(test.lineHeight);
    const Band band = app->live()->CurrentSetup().band;
    EXPECT_TRUE(band.width == 0 ||
                QRect(0, 0, 1920, 1080).contains(QRect(band.x, band.y, band.width, band.height)));
    EXPECT_EQ(tuner().previewImage()->pixmap().height(), kTunerPreviewHeight);
    QSignalSpy grabbed(&app->live()->cycle(), &CaptureCycle::stripMarked);
    clock.Advance(CaptureCycle::kCyclePeriodMs + 1);
    app->live()->cycle().StartCycleIfDue();
    // The strip may be marked before the spy starts waiting, so a count already above zero also
    // passes.
    EXPECT_TRUE(grabbed.count() > 0 || grabbed.wait(kDeadlineMs));
    // Waiting until recognition stops keeps the next case from changing fields while a read is
    // still running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !app->live()->cycle().ocrRunning(); }, kDeadlineMs));
  }
  EXPECT_FALSE(app->endRequested());
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(TunerModeTest, AScreenThatCannotBeCopiedIsShownInTheTunerAndTheProgramGoesOn) {
  StartTuner(Config1080(700));
  ASSERT_TRUE(app->live()->StartLive());
  // A null desktop image makes the copy fail. The tuner must say the window cannot be captured,
  // live capture must stop, and neither a box nor a program end may follow.
  screen.SetDesktop(QImage());
  clock.Advance(CaptureCycle::kCyclePeriodMs + 1);
  app->live()->cycle().StartCycleIfDue();
  EXPECT_EQ(tuner().recognisedText()->text(), QString::fromUtf8("Nelze zachytit okno."));
  EXPECT_FALSE(app->live()->liveRunning());
  EXPECT_FALSE(app->endRequested());
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(TunerModeTest, ANumberBeyond32BitsIsRefusedWithTheConfigurationPanelsBox) {
  StartTuner(Config1080(700));
  tuner().lineHeightField()->setText("2147483647");
  // Raising 2147483647 by one gives 2147483648, outside the 32-bit range quoted in the box. The
  // field keeps its previous value.
  QTest::mouseClick(tuner().heightUpButton(), Qt::LeftButton);
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(dialogs.errors[0].title, "Chyba");
  EXPECT_EQ(dialogs.errors[0].text,
            QString::fromUtf8("Výška jednoho řádku: číslo 2147483648 leží mimo rozsah "
                              "-2147483648 až 2147483647. Nic nebylo uloženo."));
  EXPECT_EQ(tuner().lineHeightField()->text(), "2147483647");
}

}  // namespace
