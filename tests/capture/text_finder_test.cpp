// "Find the text": the layout proposed from a few copies of a screen, for a centred subtitle, a
// left-aligned box of wrapped rows with a name box, dark text on a light box, and a screen with
// only a still menu besides the changing text.

#include "capture/text_finder.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace {

const QSize kScreen(1280, 720);
constexpr int kPixelSize = 26;
constexpr int kRowHeight = 40;

struct Look {
  QColor scene, box, text;
};

QFont Face() {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(kPixelSize);
  return font;
}

// A screen with `rows` drawn from `firstRowTop` down, each kRowHeight lower, at `left` (or centred
// when `left` is negative), over a box behind them, and a still menu in the top left corner.
QImage Screen(const Look& look, const QStringList& rows, int firstRowTop, int left) {
  QImage screen(kScreen, QImage::Format_RGB32);
  screen.fill(look.scene);
  QPainter painter(&screen);
  painter.fillRect(QRect(180, firstRowTop - 10, 920, 3 * kRowHeight + 20), look.box);
  painter.setFont(Face());
  painter.setPen(look.text);
  painter.drawText(20, 40, QStringLiteral("Save  Load  Options"));
  const QFontMetrics metrics(Face());
  for (int row = 0; row < rows.size(); ++row) {
    const int x = left >= 0 ? left : (kScreen.width() - metrics.horizontalAdvance(rows[row])) / 2;
    painter.drawText(x, firstRowTop + row * kRowHeight + 28, rows[row]);
  }
  return screen;
}

TEST(TextFinderTest, ProposesTheLayoutOfTheTextThatChanges) {
  const Look dark{QColor(20, 26, 40), QColor(0, 0, 0, 0), Qt::white};
  const Look light{QColor(60, 90, 60), QColor(246, 240, 224), Qt::black};
  const QStringList lines[] = {
      {"As soon as she catches my eye, I", "decide to ask her something."},
      {"Hello there."},
      {"This is the tutorial of the game, and it", "goes on for a while, over three", "rows."},
      {"Then I will see you tomorrow."},
  };
  const struct {
    const char* name;
    Look look;
    int left;  // -1: centred
    QString speaker;
    TextStyle::Alignment alignment;
    int rows;
    TextStyle::Ink ink;
  } cases[] = {
      {"centred subtitle", dark, -1, "", TextStyle::Alignment::kCentre, 1,
       TextStyle::Ink::kAnyLight},
      {"left-aligned box", dark, 200, "", TextStyle::Alignment::kLeft, 3,
       TextStyle::Ink::kAnyLight},
      {"box with a name box", dark, 200, "Eileen", TextStyle::Alignment::kLeft, 3,
       TextStyle::Ink::kAnyLight},
      {"dark text on a light box", light, 200, "", TextStyle::Alignment::kLeft, 3,
       TextStyle::Ink::kDarkOnLight},
  };
  constexpr int kFirstRowTop = 560;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<QImage> frames;
    for (const QStringList& rows : lines) {
      // A single centred subtitle shows one row at a time.
      const QStringList shown = c.left < 0 ? QStringList{rows.join(u' ').left(40)} : rows;
      const QStringList withName =
          c.speaker.isEmpty() ? shown : QStringList{c.speaker} + shown;
      frames.push_back(Screen(c.look, withName, kFirstRowTop - (c.speaker.isEmpty() ? 0 : kRowHeight),
                              c.left));
    }
    const std::optional<TextLayout> layout = FindTextLayout(frames);
    ASSERT_TRUE(layout.has_value());
    EXPECT_EQ(layout->style.alignment, c.alignment);
    EXPECT_EQ(layout->style.rows, c.rows);
    EXPECT_EQ(layout->style.ink, c.ink);
    EXPECT_EQ(layout->style.nameBoxAbove, c.speaker.isEmpty() ? 0 : kRowHeight);
    // The band's first row holds the first row of text, and the band is wide enough for it.
    EXPECT_LE(layout->top, kFirstRowTop + 6);
    EXPECT_GE(layout->top + layout->lineHeight, kFirstRowTop + kRowHeight - 6);
    EXPECT_NEAR(layout->lineHeight, kRowHeight, 8);
    EXPECT_GE(layout->width, 2 * (kScreen.width() / 2 - 200));
  }
}

TEST(TextFinderTest, AScreenWithoutTextHasNoLayout) {
  QImage blank(kScreen, QImage::Format_RGB32);
  blank.fill(QColor(30, 40, 50));
  EXPECT_FALSE(FindTextLayout({blank, blank}).has_value());
  EXPECT_FALSE(FindTextLayout({}).has_value());
}

}  // namespace
