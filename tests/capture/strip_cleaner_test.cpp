#include "capture/strip_cleaner.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <vector>

#include "support/qt_printers.h"

namespace {

constexpr ScanRows kRows{10, 15, 20};
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kRed = qRgb(255, 0, 0);

// A dark 31-row strip with white rectangles standing for text and scenery.
QImage Strip(int width, const std::vector<QRect>& brightAreas) {
  QImage strip(width, 31, QImage::Format_RGB32);
  strip.fill(kBlack);
  QPainter painter(&strip);
  for (const QRect& area : brightAreas) painter.fillRect(area, Qt::white);
  return strip;
}

// Text whose first bright scan pixel is at x = 150 and last at x = 449 of a 600-pixel strip,
// with rows 0 and 30 dark.
const QRect kCentredText(150, 5, 300, 20);

bool Clean(QImage& strip) { return CleanLineStrip(strip, kBrightThreshold, strip.width(), kRows); }

int RedPixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) == kRed ? 1 : 0;
  }
  return count;
}

TEST(CleanLineStrip, DarkStripIsRejectedAndLeftUnchanged) {
  QImage strip = Strip(600, {{0, 0, 600, 3}});  // bright only above the scan rows
  const QImage before = strip.copy();
  EXPECT_FALSE(Clean(strip));
  EXPECT_EQ(strip, before);
}

// Pixels beyond a strip read as 0, which a threshold from the settings may count as text: a strip
// without pixels must still hold no line.
TEST(CleanLineStrip, AStripWithoutPixelsHoldsNoLineAtAnyThreshold) {
  for (const int threshold : {kBrightThreshold, 0, -1}) {
    QImage strip;
    QImage marked;
    EXPECT_FALSE(CleanLineStrip(strip, threshold, 4021, {-1, -1, -1}, &marked)) << threshold;
    EXPECT_TRUE(strip.isNull());
  }
}

TEST(CleanLineStrip, CentredTextIsCroppedToItsSpanAndInverted) {
  QImage strip = Strip(600, {kCentredText});
  ASSERT_TRUE(Clean(strip));
  ASSERT_EQ(strip.size(), QSize(310, 31));  // x = 145 to 454
  EXPECT_EQ(strip.pixel(4, 15), kWhite);    // dark scene became light ground
  EXPECT_EQ(strip.pixel(5, 15), kBlack);    // x = 150, first text column, became dark
  EXPECT_EQ(strip.pixel(304, 15), kBlack);  // x = 449, last text column
  EXPECT_EQ(strip.pixel(305, 15), kWhite);
  EXPECT_EQ(strip.pixel(100, 0), kWhite);
}

// Scenery that does not change where the centred text is found.
TEST(CleanLineStrip, SceneryBesideTheTextIsNotTakenForText) {
  struct Case {
    const char* name;
    std::vector<QRect> scenery;
  };
  const Case cases[] = {
      // m = 20 against o = 150: the left start moves in by 10 until the margins balance.
      {"bright object on a scan row", {QRect(20, 12, 21, 5)}},
      // 26 of 31 rows, dark on rows 0 and 30: on both sides it would balance and pass the
      // top/bottom test, so only the bar skip keeps it out.
      {"tall bars on both sides", {QRect(16, 3, 9, 26), QRect(600 - 25, 3, 9, 26)}},
  };
  for (const Case& c : cases) {
    std::vector<QRect> areas = c.scenery;
    areas.push_back(kCentredText);
    QImage strip = Strip(600, areas);
    EXPECT_TRUE(Clean(strip)) << c.name;
    EXPECT_EQ(strip.width(), 310) << c.name;
    EXPECT_EQ(strip.pixel(5, 15), kBlack) << c.name;
  }
}

// What lies beyond the edges the scan rows give and still belongs to the line: the kept span
// reaches out to it.
TEST(CleanLineStrip, TextTheScanRowsMissIsKept) {
  struct Case {
    const char* name;
    std::vector<QRect> text;
    int firstColumn, lastColumn;  // of the grabbed strip, the text's first and last
  };
  const Case cases[] = {
      // Above the scan rows, like a closing quotation mark.
      {"mark above the rows", {kCentredText, QRect(452, 3, 4, 5)}, 150, 455},
      // m = 130 against o = 150: balancing steps over the narrow letter to x = 141.
      {"narrow first letter", {QRect(130, 5, 3, 20), QRect(141, 5, 309, 20)}, 130, 449},
      // Beyond a gap wider than a word space, or touching the bottom row: not the line's.
      {"spot far off", {kCentredText, QRect(470, 3, 4, 5)}, 150, 449},
      {"bar to the bottom", {kCentredText, QRect(452, 22, 3, 9)}, 150, 449},
  };
  for (const Case& c : cases) {
    QImage strip = Strip(600, c.text);
    ASSERT_TRUE(Clean(strip)) << c.name;
    const int kept = c.lastColumn - c.firstColumn + 1 + 2 * 5;
    EXPECT_EQ(strip.width(), kept) << c.name;
    EXPECT_EQ(strip.pixel(4, 15), kWhite) << c.name;
    EXPECT_EQ(strip.pixel(5, 15), kBlack) << c.name;
  }
}

// A reply of a few letters lies around the middle of the band; its right end here is 291
// columns from the strip's end, past where a scan stopping 10 columns short of the middle looks.
TEST(CleanLineStrip, ShortTextAroundTheMiddleIsFound) {
  QImage strip = Strip(600, {QRect(282, 5, 27, 20)});
  ASSERT_TRUE(Clean(strip));
  EXPECT_EQ(strip.width(), 37);
  EXPECT_EQ(strip.pixel(5, 15), kBlack);
}

TEST(CleanLineStrip, TextTouchingTheTopOrBottomRowIsRejected) {
  for (const QRect& text : {QRect(150, 0, 300, 20), QRect(150, 10, 300, 21)}) {
    QImage strip = Strip(600, {text});
    const QImage before = strip.copy();
    EXPECT_FALSE(Clean(strip)) << text.y();
    EXPECT_EQ(strip, before);
  }
}

TEST(CleanLineStrip, TextNearlyFillingTheStripIsAcceptedUncropped) {
  struct Case {
    int leftMargin, rightMargin;
    bool lastColumnInverted;
  };
  // Margins of 3 and 4: the span would start at -2 and be 603 wide, so nothing is cropped.
  // Margins of 3 and 6: the span ends at 599, so the last column keeps its colour.
  const Case cases[] = {{3, 4, true}, {3, 6, false}, {4, 5, true}};
  for (const Case& c : cases) {
    QImage strip = Strip(600, {QRect(c.leftMargin, 8, 600 - c.leftMargin - c.rightMargin, 15)});
    EXPECT_TRUE(Clean(strip)) << c.leftMargin << "," << c.rightMargin;
    ASSERT_EQ(strip.width(), 600);
    EXPECT_EQ(strip.pixel(0, 0), kWhite);
    EXPECT_EQ(strip.pixel(300, 15), kBlack);
    EXPECT_EQ(strip.pixel(598, 0), kWhite);
    EXPECT_EQ(strip.pixel(599, 0), c.lastColumnInverted ? kWhite : kBlack);
  }
}

TEST(CleanLineStrip, ScanRowsOutsideTheStripReadAsDark) {
  QImage strip = Strip(600, {QRect(0, 0, 600, 31)});
  QImage marked;
  EXPECT_FALSE(CleanLineStrip(strip, kBrightThreshold, 600, {-5, 31, 5000}, &marked));
  EXPECT_EQ(RedPixels(marked), 0);

  QImage text = Strip(600, {kCentredText});
  EXPECT_TRUE(CleanLineStrip(text, kBrightThreshold, 600, {-1, 15, 100}, &marked));
  EXPECT_EQ(text.width(), 310);
}

TEST(CleanLineStrip, MarkedCopyShowsTheScannedPixelsOfTheKeptSpanInRed) {
  QImage strip = Strip(600, {kCentredText});
  QImage marked;
  ASSERT_TRUE(CleanLineStrip(strip, kBrightThreshold, 600, kRows, &marked));
  ASSERT_EQ(marked.size(), QSize(310, 31));
  for (int row : {10, 15, 20}) {
    for (int x = 0; x <= 5; ++x) EXPECT_EQ(marked.pixel(x, row), kRed) << x << "," << row;
    for (int x = 304; x < 310; ++x) EXPECT_EQ(marked.pixel(x, row), kRed) << x << "," << row;
    EXPECT_EQ(marked.pixel(6, row), kBlack);
    EXPECT_EQ(marked.pixel(303, row), kBlack);
  }
  EXPECT_EQ(RedPixels(marked), 3 * 12);

  // A second strip scanned on other rows carries no marks of the first.
  QImage next = Strip(600, {kCentredText});
  ASSERT_TRUE(CleanLineStrip(next, kBrightThreshold, 600, {12, 12, 12}, &marked));
  EXPECT_EQ(RedPixels(marked), 12);
  EXPECT_EQ(marked.pixel(0, 12), kRed);
  EXPECT_EQ(marked.pixel(0, 10), kWhite);
}

TEST(CleanLineStrip, MarkedCopyOfARejectedStripWithoutSpanHasNoMarks) {
  QImage strip = Strip(600, {});
  QImage marked;
  EXPECT_FALSE(CleanLineStrip(strip, kBrightThreshold, 600, kRows, &marked));
  EXPECT_EQ(marked, strip);
}

}  // namespace
