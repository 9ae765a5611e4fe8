// The contrast cleaning of text boxes: which rows hold text, where it is cut, and that scenery
// alone holds none.

#include "capture/text_box_cleaner.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

#include "capture/line_grabber.h"

namespace {

// Each text row takes 46 px, so a three-row box is 138 px high.
constexpr int kRowHeight = 46;
constexpr int kBoxWidth = 700;
constexpr int kTextLeft = 20;

enum class Scene { kDark, kBrightSky, kBusy };

// Fills the box's background for the given scene; the text is drawn over it.
void PaintScene(QPainter& painter, const QSize& size, Scene scene) {
  switch (scene) {
    case Scene::kDark:
      painter.fillRect(QRect(QPoint(), size), QColor(30, 34, 52));
      return;
    case Scene::kBrightSky:
      painter.fillRect(QRect(QPoint(), size), QColor(196, 210, 226));
      painter.setPen(Qt::NoPen);
      painter.setBrush(QColor(240, 242, 246));
      painter.drawEllipse(QPoint(size.width() / 2, size.height() / 2), 200, 40);
      return;
    case Scene::kBusy: {
      // The fixed seed gives the same random 20 px tiles on every run. The channels are capped at
      // 170, 150 and 90, so the tiles stay dim and warm.
      QRandomGenerator random(11);
      for (int y = 0; y < size.height(); y += 20) {
        for (int x = 0; x < size.width(); x += 20) {
          painter.fillRect(QRect(x, y, 20, 20), QColor(random.bounded(0, 170),
                                                       random.bounded(0, 150),
                                                       random.bounded(0, 90)));
        }
      }
      return;
    }
  }
}

// One way of drawing a box, paired with the ink mode that the cleaner is told to look for.
struct BoxLook {
  const char* name;
  Scene scene;
  QColor fill;  // of the box behind the text; transparent for none
  QColor text;
  bool outline;
  TextStyle::Ink ink;
};

// A box of three rows with `rows` drawn left-aligned from its top, in the look.
QImage DrawBox(const BoxLook& look, const QStringList& rows) {
  QImage box(kBoxWidth, 3 * kRowHeight, QImage::Format_RGB32);
  QPainter painter(&box);
  PaintScene(painter, box.size(), look.scene);
  // A transparent fill leaves the scene as it is; a half-opaque black one darkens it behind the
  // text.
  painter.fillRect(box.rect(), look.fill);
  painter.setRenderHint(QPainter::Antialiasing);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(28);
  QPainterPath path;
  for (int row = 0; row < rows.size(); ++row) {
    // The baseline sits 33 px below each row's top; for example, row 1 has its baseline at 46 + 33
    // = 79.
    path.addText(kTextLeft, row * kRowHeight + 33, font, rows[row]);
  }
  // The outline is stroked before the fill, so the fill covers the inner half of the 3 px pen and
  // only a rim shows outside each glyph.
  if (look.outline) painter.strokePath(path, QPen(Qt::black, 3));
  painter.fillPath(path, look.text);
  return box;
}

// Three left-aligned rows in the given ink mode; all other fields keep their defaults.
TextStyle BoxStyle(TextStyle::Ink ink) {
  TextStyle style;
  style.alignment = TextStyle::Alignment::kLeft;
  style.rows = 3;
  style.ink = ink;
  return style;
}

// Columns of the scaled row that hold ink darker than mid-grey.
std::pair<int, int> InkedColumns(const CleanedRow& row) {
  // Scans columns left to right and takes any pixel whose HSV value is below 128 as ink. The
  // cleaned ink is dark on light, so this finds the text. If no pixel is dark, both stay -1.
  int first = -1, last = -1;
  for (int x = 0; x < row.ink.width(); ++x) {
    for (int y = 0; y < row.ink.height(); ++y) {
      if (row.ink.pixelColor(x, y).value() < 128) {
        if (first < 0) first = x;
        last = x;
        break;
      }
    }
  }
  // Adding keptLeft turns columns in the cut strip back into columns of the whole scaled row.
  return {row.keptLeft + first, row.keptLeft + last};
}

// The six looks cover light text over bright, busy and dark scenery, dark text on a light box, and
// a chosen colour. The first four use kAnyLight, which must work without a colour.
const BoxLook kLooks[] = {
    {"white on a see-through box over a bright sky", Scene::kBrightSky, QColor(0, 0, 0, 110),
     Qt::white, false, TextStyle::Ink::kAnyLight},
    {"outlined white over a bright sky", Scene::kBrightSky, Qt::transparent, Qt::white, true,
     TextStyle::Ink::kAnyLight},
    {"outlined yellow over a busy scene", Scene::kBusy, Qt::transparent, QColor(255, 214, 0), true,
     TextStyle::Ink::kAnyLight},
    {"plain light blue over a dark scene", Scene::kDark, Qt::transparent, QColor(150, 200, 255),
     false, TextStyle::Ink::kAnyLight},
    {"black on a light box", Scene::kBusy, QColor(246, 240, 224), Qt::black, false,
     TextStyle::Ink::kDarkOnLight},
    {"chosen red over a busy scene", Scene::kBusy, Qt::transparent, QColor(230, 40, 40), true,
     TextStyle::Ink::kChosen},
};

TEST(TextBoxCleanerTest, FindsEachRowOfTextAndCutsItWhereItStands) {
  const QStringList rows = {QStringLiteral("As soon as she catches my"),
                            QStringLiteral("eye, I decide...")};
  // The scaled row is kStripHeight rows high: where the text starts and ends there.
  const double scale = double(kStripHeight) / kRowHeight;
  for (const BoxLook& look : kLooks) {
    SCOPED_TRACE(look.name);
    TextStyle style = BoxStyle(look.ink);
    // The text's colour matters only for kChosen; the other modes are given it too.
    style.colour = look.text.rgb();
    const CleanedBox box = CleanTextBox(DrawBox(look, rows), style, kRowHeight, 0);
    ASSERT_EQ(box.rows.size(), 2u);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(28);
    for (int row = 0; row < 2; ++row) {
      const auto [first, last] = InkedColumns(box.rows[row]);
      const int textEnd = kTextLeft + QFontMetrics(font).horizontalAdvance(rows[row]);
      // The start of the text must land within 3 columns and its end within 4, so the cut does not
      // clip a letter or keep scenery beside it.
      EXPECT_NEAR(first, kTextLeft * scale, 3) << "row " << row;
      EXPECT_NEAR(last, textEnd * scale, 4) << "row " << row;
    }
    // Two rows stacked at 40 px each give 80 px, one strip per row.
    const QImage stacked = box.Stacked(40);
    EXPECT_EQ(stacked.height(), 80);
    EXPECT_FALSE(box.Print().empty());
  }
}

TEST(TextBoxCleanerTest, SceneryAloneHoldsNoText) {
  for (const BoxLook& look : kLooks) {
    SCOPED_TRACE(look.name);
    TextStyle style = BoxStyle(look.ink);
    style.colour = look.text.rgb();
    // With no rows drawn, every look's scenery alone must give an empty box.
    EXPECT_TRUE(CleanTextBox(DrawBox(look, {}), style, kRowHeight, 0).empty());
  }
}

TEST(TextBoxCleanerTest, ASpeckFarFromTheTextIsLeftOut) {
  const BoxLook& look = kLooks[0];
  QImage image = DrawBox(look, {QStringLiteral("Yes.")});
  // A 4x4 white dot at x 660 lies in the first row's band, far right of the text.
  QPainter(&image).fillRect(QRect(kBoxWidth - 40, 12, 4, 4), Qt::white);
  const CleanedBox box = CleanTextBox(image, BoxStyle(look.ink), kRowHeight, 0);
  ASSERT_EQ(box.rows.size(), 1u);
  // "Yes." ends near column 20 + its advance, well before 175, so the dot was not kept in the cut.
  EXPECT_LT(InkedColumns(box.rows[0]).second, kBoxWidth / 4);
}

TEST(TextBoxCleanerTest, RowsFollowTheirSpacingAndTheTextPrintTellsRowsApart) {
  // The fourth look: plain light blue over the dark scene.
  const BoxLook& look = kLooks[3];
  const TextStyle style = BoxStyle(look.ink);
  const QImage twoRows = DrawBox(look, {QStringLiteral("One"), QStringLiteral("Two")});
  const QImage swapped = DrawBox(look, {QStringLiteral("Two"), QStringLiteral("One")});
  const QImage firstOnly = DrawBox(look, {QStringLiteral("One")});
  const TextPrint print = CleanTextBox(twoRows, style, kRowHeight, 0).Print();
  // A spacing of 0 and one of kRowHeight find the same rows, so their prints match.
  EXPECT_TRUE(print.SameTextAs(CleanTextBox(twoRows, style, kRowHeight, kRowHeight).Print()));
  // The same two words in the other row order must count as different text, as must a missing
  // second row.
  EXPECT_FALSE(print.SameTextAs(CleanTextBox(swapped, style, kRowHeight, 0).Print()));
  EXPECT_FALSE(print.SameTextAs(CleanTextBox(firstOnly, style, kRowHeight, 0).Print()));
  // Spaced two rows apart, the second row is looked for where the third is drawn.
  EXPECT_EQ(CleanTextBox(twoRows, style, kRowHeight, 2 * kRowHeight).rows.size(), 1u);
}

TEST(TextBoxCleanerTest, ANameBoxAboveTheTextIsReadOnlyWithText) {
  const BoxLook& look = kLooks[3];
  TextStyle style = BoxStyle(look.ink);
  // With rows at 2 and nameBoxAbove at 46 px, the first band holds "Eileen" as the name and the
  // second holds the text.
  style.rows = 2;
  style.nameBoxAbove = kRowHeight;
  const QImage named = DrawBox(look, {QStringLiteral("Eileen"), QStringLiteral("Hello there.")});
  const CleanedBox box = CleanTextBox(named, style, kRowHeight, 0);
  ASSERT_EQ(box.rows.size(), 1u);
  ASSERT_TRUE(box.name.has_value());
  // The name is stacked along with the single text row: two 40 px strips.
  EXPECT_EQ(box.Stacked(40).height(), 80);
  // A box with only the name and no text below it counts as empty.
  EXPECT_TRUE(CleanTextBox(DrawBox(look, {QStringLiteral("Eileen")}), style, kRowHeight, 0).empty());
}

}  // namespace
