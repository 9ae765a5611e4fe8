/*
 * Drives TunerWindow through its buttons, fields and public calls and watches its previewNeeded
 * and numberRefused signals. The step buttons add or subtract one with no bounds, and numbers that
 * leave the 32-bit range are refused while the field keeps its text. Filling the fields counts as
 * one change per field, and fields are read by an integer rule that ignores spaces and trailing
 * text. The close button is ignored and the warning line appears only when there are warnings.
 */
#include "tuning/tuner_window.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <functional>

#include "platform/program_version.h"
#include "settings/language_table.h"
#include "support/qt_printers.h"

namespace {

// Each test gets a fresh window built over a default LanguageTable; texts is declared first
// because members are constructed in declaration order and the window is built from it.
class TunerWindowTest : public ::testing::Test {
 protected:
  LanguageTable texts;
  TunerWindow window{texts};
};

TEST_F(TunerWindowTest, StepButtonsChangeTheirFieldByOneWithoutBounds) {
  struct Case {
    QPushButton* button;
    QLineEdit* field;
    QString before;
    QString after;
  };
  // "0" going to "-1" shows there is no lower bound. " 900px" going to "901" shows that spaces and
  // trailing text are ignored. "abc" going to "1" shows that unreadable text counts as 0.
  const Case cases[] = {
      {window.heightDownButton(), window.lineHeightField(), "0", "-1"},
      {window.heightUpButton(), window.lineHeightField(), "31", "32"},
      {window.moveUpButton(), window.topField(), "900", "899"},
      {window.moveDownButton(), window.topField(), " 900px", "901"},
      {window.moveDownButton(), window.topField(), "abc", "1"},
  };
  for (const Case& test : cases) {
    test.field->setText(test.before);
    // The spy is created after setText, so that only the click's redraw is counted and not any
    // redraw caused by preparing the field.
    QSignalSpy redraws(&window, &TunerWindow::previewNeeded);
    QTest::mouseClick(test.button, Qt::LeftButton);
    EXPECT_EQ(test.field->text(), test.after) << test.before.toStdString();
    EXPECT_EQ(redraws.count(), 1) << test.before.toStdString();
  }
}

TEST_F(TunerWindowTest, NumbersBeyond32BitsAreRefusedAndTheFieldKeepsItsLastNumber) {
  struct Case {
    const char* name;
    QLineEdit* field;
    QString before;
    std::function<void()> act;
    QString refused;
  };
  // Both step buttons are tried one past the int limits, and typed text is tried far outside them,
  // including text with spaces and a unit.
  const Case cases[] = {
      {"one more than the largest", window.lineHeightField(), "2147483647",
       [&] { QTest::mouseClick(window.heightUpButton(), Qt::LeftButton); }, "2147483648"},
      {"one less than the smallest", window.topField(), "-2147483648",
       [&] { QTest::mouseClick(window.moveUpButton(), Qt::LeftButton); }, "-2147483649"},
      {"typed beyond 32 bits", window.widthField(), "800",
       [&] { window.widthField()->setText("4294967297"); }, "4294967297"},
      {"typed far below", window.row1Field(), "12",
       [&] { window.row1Field()->setText(" -99999999999 px"); }, " -99999999999 px"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    test.field->setText(test.before);
    QSignalSpy refused(&window, &TunerWindow::numberRefused);
    QSignalSpy redraws(&window, &TunerWindow::previewNeeded);
    test.act();
    ASSERT_EQ(refused.count(), 1);
    // The signal's second argument must carry the refused text exactly as produced or typed,
    // spaces included.
    EXPECT_EQ(refused[0][1].toString(), test.refused);
    // Refusal restores the previous text and requests no redraw.
    EXPECT_EQ(test.field->text(), test.before);
    EXPECT_EQ(redraws.count(), 0);
  }
}

// Seven config fields are filled, so seven redraws are expected: bandTop becomes top,
// twoLineHeight becomes outlineHeight and scanRow3 becomes row3.
TEST_F(TunerWindowTest, FillingTheFieldsCountsAsAChangeOfEach) {
  QSignalSpy redraws(&window, &TunerWindow::previewNeeded);
  CaptureConfig config;
  config.bandTop = 900;
  config.lineHeight = 31;
  config.bandWidth = 800;
  config.twoLineHeight = 62;
  config.scanRow1 = 12;
  config.scanRow2 = 15;
  config.scanRow3 = 18;
  window.FillFields(config);
  EXPECT_EQ(redraws.count(), 7);
  EXPECT_EQ(window.widthField()->text(), "800");
  const TunerValues values = window.values();
  EXPECT_EQ(values.top, 900);
  EXPECT_EQ(values.outlineHeight, 62);
  EXPECT_EQ(values.row3, 18);
}

// Leading spaces and a trailing unit are ignored ("  12 px" gives 12), a minus sign is kept, and
// text with no number reads as 0.
TEST_F(TunerWindowTest, FieldsAreReadByTheIntegerRule) {
  window.row1Field()->setText("  12 px");
  window.row2Field()->setText("red");
  window.row3Field()->setText("-3");
  const TunerValues values = window.values();
  EXPECT_EQ(values.row1, 12);
  EXPECT_EQ(values.row2, 0);
  EXPECT_EQ(values.row3, -3);
}

// The title carries the program version, and a close request leaves the window visible.
TEST_F(TunerWindowTest, TheCloseButtonDoesNothing) {
  window.show();
  EXPECT_EQ(window.windowTitle(), QString("Varnolet v%1 - Tuner").arg(kProgramVersion));
  window.close();
  EXPECT_TRUE(window.isVisible());
}

// Several warnings are joined with line breaks into one label, and an empty list hides the label
// again.
TEST_F(TunerWindowTest, WarningsAreShownOnlyWhenThereAreAny) {
  window.show();
  window.ShowWarnings({"one", "two"});
  EXPECT_TRUE(window.warningLine()->isVisible());
  EXPECT_EQ(window.warningLine()->text(), "one\ntwo");
  window.ShowWarnings({});
  EXPECT_FALSE(window.warningLine()->isVisible());
}

}  // namespace
