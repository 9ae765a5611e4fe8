/*
 * Paints the bench's subtitle styles onto a synthetic game screen and derives the capture setups
 * that read them back. StyledSubtitleScreen::Grab paints the backdrop for the current frame,
 * advances the typed-out letter count and draws the subtitle, either as one centred line or
 * wrapped into a dialogue box. StyleCaptureSetup places its band over the same rectangles the
 * painter uses (LineRect, BoxTextRect, LineHeight), so any change to that geometry has to be made
 * on both sides. BenchStyles builds its fixed table once, through small modifiers applied to
 * Style. ScreensShowing shows lines one by one and keeps the grab in which each line is whole.
 */
#include "recognition_style.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <algorithm>

#include "demo_scene.h"

namespace {

using Effect = SubtitleStyle::Effect;
using Backdrop = SubtitleStyle::Backdrop;

constexpr QSize kSmallScreen{1280, 720};
// The smallest pixel size MeantForCleaning accepts, for both subtitle and box readings.
constexpr int kMeantMinimumPixels = 22;
// The scenery moves by this much game time between two grabs, as between two capture cycles.
constexpr int kMsPerGrab = 400;
// A subtitle line is this much taller than its font, and starts at this share of the screen.
constexpr double kLineHeightPerPixel = 1.55;
// For example, on a 1080-row screen the line's top is qRound(0.83 * 1080) = 896.
constexpr double kLineTopShare = 0.83;
// The band is as wide as the demo's: 1400 columns of a 1920-wide screen.
constexpr double kBandWidthShare = 1400.0 / 1920.0;
// Both one-line setups, StyleCaptureSetup's and LayoutCaptureSetup's, use these scan rows; the box
// setup keeps CaptureSetup's own.
constexpr ScanRows kScanRows{13, 17, 21};
const QColor kYellow(255, 214, 0);

// For example, 22 pixels gives qRound(34.1) = 34 rows and 30 pixels gives qRound(46.5) = 47.
int LineHeight(const SubtitleStyle& style) { return qRound(style.pixelSize * kLineHeightPerPixel); }

// A dialogue box holds this many rows, and pads its text by this much.
constexpr int kBoxRows = 3;
constexpr int kBoxPadding = 16;

// The box's text area, centred on the screen: its rows start at the top.
QRect BoxTextRect(const SubtitleStyle& style) {
  const int height = kBoxRows * LineHeight(style);
  // The box sits above a bottom margin of a twentieth of the screen. For "box 2 rows sans 30" the
  // height is 3 * 47 = 141, the top is 1080 - 141 - 32 - 54 = 853 and the left is (1920 - 460) / 2
  // = 730.
  const int top = style.screen.height() - height - 2 * kBoxPadding - style.screen.height() / 20;
  return QRect((style.screen.width() - style.boxTextWidth) / 2, top, style.boxTextWidth, height);
}

// The text broken into rows at word spaces, each as wide as fits, as games wrap their dialogue.
QStringList WrapWords(const QString& text, const QFontMetrics& metrics, int width) {
  QStringList rows;
  QString row;
  // Runs of spaces collapse into one. A word wider than `width` is never split; it gets a row of
  // its own.
  for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
    const QString longer = row.isEmpty() ? word : row + u' ' + word;
    // The empty-row check puts the first word of each row in place even when it overflows.
    if (!row.isEmpty() && metrics.horizontalAdvance(longer) > width) {
      rows << row;
      row = word;
    } else {
      row = longer;
    }
  }
  if (!row.isEmpty()) rows << row;
  return rows;
}

QRect LineRect(const SubtitleStyle& style) {
  return QRect(0, qRound(kLineTopShare * style.screen.height()), style.screen.width(),
               LineHeight(style));
}

void PaintBrightSky(QPainter& painter, const QSize& screen, int frame) {
  painter.fillRect(QRect(QPoint(0, 0), screen), QColor(196, 210, 226));
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(236, 240, 244));
  // The cloud moves 23 columns per frame and wraps at the screen's width.
  const int drift = (frame * 23) % screen.width();
  painter.drawEllipse(QPoint(drift, int(screen.height() * 0.86)), 260, 60);
}

// Blocks of many colours, dark and mid-bright, that shift with every frame: a crowded scene.
void PaintBusyScene(QPainter& painter, const QSize& screen, int frame) {
  // The fixed seed gives every frame the same colours in the same order, so only the
  // 7-column-per-frame shift changes between grabs.
  QRandomGenerator random(7);
  constexpr int kBlock = 24;
  for (int y = 0; y < screen.height(); y += kBlock) {
    for (int x = 0; x < screen.width(); x += kBlock) {
      const QColor colour(random.bounded(0, 170), random.bounded(0, 150), random.bounded(0, 90));
      painter.fillRect(QRect((x + frame * 7) % screen.width(), y, kBlock, kBlock), colour);
    }
  }
}

void PaintBackdrop(QPainter& painter, const SubtitleStyle& style, int frame) {
  switch (style.backdrop) {
    case Backdrop::kDemoScene:
      // The demo scene is driven by game time: frame 3 is drawn at 1200 ms.
      PaintDemoScene(painter, style.screen, qint64(frame) * kMsPerGrab, QString(), {});
      return;
    case Backdrop::kBrightSky:
      PaintBrightSky(painter, style.screen, frame);
      return;
    case Backdrop::kBusyScene:
      PaintBusyScene(painter, style.screen, frame);
      return;
  }
}

QFont StyleFont(const SubtitleStyle& style) {
  QFont font(style.family);
  font.setPixelSize(style.pixelSize);
  font.setBold(style.bold);
  return font;
}

// `letters` of the text are drawn, the wrapping being that of the whole text, as a game that
// types its lines out does.
void PaintSubtitle(QPainter& painter, const SubtitleStyle& style, const QString& text,
                   qsizetype letters) {
  const QFont font = StyleFont(style);
  const QFontMetrics metrics(font);
  const auto baselineIn = [&](const QRect& line, qreal left) {
    // Centres the glyphs vertically: the baseline sits half the ascent-minus-descent below the
    // line's centre.
    return QPointF(left, line.center().y() + (metrics.ascent() - metrics.descent()) / 2.0);
  };
  QPainterPath path;
  if (style.boxTextWidth > 0) {
    const QRect area = BoxTextRect(style);
    const int nameRows = style.speaker.isEmpty() ? 0 : 1;
    // The fill grows upward by one line height when there is a speaker, so the name row above the
    // text lies on the box.
    painter.fillRect(area.adjusted(-kBoxPadding, -kBoxPadding - nameRows * LineHeight(style),
                                   kBoxPadding, kBoxPadding),
                     style.boxFill);
    const auto rowRect = [&](int row) {
      return QRect(area.left(), area.top() + row * LineHeight(style), area.width(),
                   LineHeight(style));
    };
    // The name appears only once the first letter has been typed.
    if (nameRows > 0 && letters > 0) {
      path.addText(baselineIn(rowRect(-1), area.left()), font, style.speaker);
    }
    const QStringList rows = WrapWords(text, metrics, style.boxTextWidth);
    for (int row = 0; row < rows.size() && row < kBoxRows && letters > 0; ++row) {
      path.addText(baselineIn(rowRect(row), area.left()), font, rows[row].left(letters));
      // The budget drops by each row's length plus one, for the space the wrap consumed. With 10
      // letters and a first row of 9, the whole row is drawn and 0 remain. Rows past kBoxRows are
      // never drawn.
      letters -= rows[row].size() + 1;
    }
  } else {
    const QRect line = LineRect(style);
    // The offset uses the whole text's advance, so a partly typed line starts where the finished
    // one will.
    path.addText(baselineIn(line, line.center().x() - metrics.horizontalAdvance(text) / 2.0),
                 font, text.left(letters));
  }
  painter.setRenderHint(QPainter::Antialiasing);
  // For example, 28 pixels gives a 2.8-pixel outline or shadow offset; anything under 20 pixels
  // gets 2.
  const qreal thickness = std::max(2.0, style.pixelSize / 10.0);
  if (style.effect == Effect::kOutline) {
    // The stroke is drawn before the fill, so the fill covers its inner half and only the outer
    // half shows.
    painter.strokePath(path,
                       QPen(Qt::black, thickness, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  } else if (style.effect == Effect::kShadow) {
    painter.fillPath(path.translated(thickness, thickness), QColor(0, 0, 0, 200));
  }
  painter.fillPath(path, style.colour);
}

SubtitleStyle Style(QString name, QString family, int pixelSize, Effect effect,
                    Backdrop backdrop = Backdrop::kDemoScene, QSize screen = {1920, 1080}) {
  SubtitleStyle style;
  style.name = std::move(name);
  style.family = std::move(family);
  style.pixelSize = pixelSize;
  style.effect = effect;
  style.backdrop = backdrop;
  style.screen = screen;
  return style;
}

SubtitleStyle Bold(SubtitleStyle style) {
  style.bold = true;
  return style;
}

SubtitleStyle Coloured(SubtitleStyle style, const QColor& colour) {
  style.colour = colour;
  return style;
}

// Read as a left-aligned box of kBoxRows rows in the given ink.
SubtitleStyle InBox(SubtitleStyle style, int textWidth, const QColor& fill, TextStyle::Ink ink) {
  style.boxTextWidth = textWidth;
  style.boxFill = fill;
  style.reading.alignment = TextStyle::Alignment::kLeft;
  style.reading.rows = kBoxRows;
  style.reading.ink = ink;
  return style;
}

SubtitleStyle TypedOut(SubtitleStyle style, int lettersPerGrab) {
  style.lettersPerGrab = lettersPerGrab;
  return style;
}

SubtitleStyle WithNameBox(SubtitleStyle style, const QString& speaker) {
  style.speaker = speaker;
  // This height depends only on pixelSize, so it is the same before or after InBox.
  // StyleCaptureSetup raises the band by it.
  style.reading.nameBoxAbove = LineHeight(style);
  return style;
}

// Read as light text of any hue, still one centred line.
SubtitleStyle AnyLight(SubtitleStyle style) {
  style.reading.ink = TextStyle::Ink::kAnyLight;
  // The suffix tells these apart from the otherwise identical styles earlier in the table that
  // share their names.
  style.name += QStringLiteral(", any light");
  return style;
}

}  // namespace

bool SubtitleStyle::MeantForCleaning() const {
  // The contrast cleaning is meant for every scene and colour.
  if (!reading.IsSubtitle()) return pixelSize >= kMeantMinimumPixels;
  return pixelSize >= kMeantMinimumPixels && backdrop != Backdrop::kBrightSky &&
         backdrop != Backdrop::kBusyScene && colour == QColor(Qt::white);
}

const std::vector<SubtitleStyle>& BenchStyles() {
  const QString sans = QStringLiteral("DejaVu Sans");
  const QString serif = QStringLiteral("Liberation Serif");
  const QString narrow = QStringLiteral("Liberation Sans Narrow");
  const QString condensed = QStringLiteral("DejaVu Sans Condensed");
  const QString arial = QStringLiteral("Liberation Sans");
  // Built on the first call only; the local font names matter just for that initialisation.
  static const std::vector<SubtitleStyle> styles = {
      Bold(Style("demo game bold 20", sans, 20, Effect::kPlain)),
      Style("sans 18 plain 1280x720", sans, 18, Effect::kPlain, Backdrop::kDemoScene, kSmallScreen),
      Style("sans 22 plain", sans, 22, Effect::kPlain),
      Style("sans 28 outline", sans, 28, Effect::kOutline),
      Style("sans 40 outline", sans, 40, Effect::kOutline),
      Style("serif 24 plain", serif, 24, Effect::kPlain),
      Style("serif 32 shadow", serif, 32, Effect::kShadow),
      Style("serif 18 shadow 1280x720", serif, 18, Effect::kShadow, Backdrop::kDemoScene,
            kSmallScreen),
      Style("narrow 22 plain", narrow, 22, Effect::kPlain),
      Style("condensed 30 outline", condensed, 30, Effect::kOutline),
      Bold(Style("bold 26 shadow", arial, 26, Effect::kShadow)),
      Bold(Style("bold 22 outline 1280x720", arial, 22, Effect::kOutline, Backdrop::kDemoScene,
                 kSmallScreen)),
      Coloured(Style("yellow sans 24 outline", sans, 24, Effect::kOutline), kYellow),
      Style("sans 26 outline, bright sky", sans, 26, Effect::kOutline, Backdrop::kBrightSky),
      Style("sans 26 outline, busy scene", sans, 26, Effect::kOutline, Backdrop::kBusyScene),
      AnyLight(Coloured(Style("yellow sans 24 outline", sans, 24, Effect::kOutline), kYellow)),
      AnyLight(
          Style("sans 26 outline, bright sky", sans, 26, Effect::kOutline, Backdrop::kBrightSky)),
      AnyLight(
          Style("sans 26 outline, busy scene", sans, 26, Effect::kOutline, Backdrop::kBusyScene)),
      InBox(Style("box 2 rows sans 30", sans, 30, Effect::kPlain), 460, QColor(20, 24, 40, 230),
            TextStyle::Ink::kAnyLight),
      InBox(Style("box 3 rows serif 32 shadow", serif, 32, Effect::kShadow), 330,
            QColor(30, 20, 20, 200), TextStyle::Ink::kAnyLight),
      InBox(Style("box see-through, bright sky, sans 26", sans, 26, Effect::kPlain,
                  Backdrop::kBrightSky),
            560, QColor(0, 0, 0, 110), TextStyle::Ink::kAnyLight),
      InBox(Coloured(Style("box dark on light, serif 26", serif, 26, Effect::kPlain), Qt::black),
            600, QColor(246, 240, 224), TextStyle::Ink::kDarkOnLight),
      TypedOut(InBox(Style("box typed out, sans 28 shadow", sans, 28, Effect::kShadow), 620,
                     QColor(20, 24, 40, 220), TextStyle::Ink::kAnyLight),
               2),
      WithNameBox(InBox(Style("box with a name box, sans 28", sans, 28, Effect::kOutline), 620,
                        QColor(20, 24, 40, 180), TextStyle::Ink::kAnyLight),
                  QStringLiteral("Mara")),
  };
  return styles;
}

CaptureSetup StyleCaptureSetup(const SubtitleStyle& style) {
  if (style.boxTextWidth > 0) {
    // The band covers the box's rows, a little wider than their text.
    const int nameBox = style.reading.nameBoxAbove;
    const QRect area =
        BoxTextRect(style).adjusted(-kBoxPadding / 2, -nameBox, kBoxPadding / 2, 0);
    CaptureSetup setup;
    setup.band = CaptureBand(area.top(), area.width(), area.height(), 0, style.screen.width());
    setup.style = style.reading;
    setup.rowHeight = LineHeight(style);
    return setup;
  }
  const QRect line = LineRect(style);
  // For example, 1920 columns give 1400 and 1280 give qRound(933.3) = 933.
  const int bandWidth = qRound(style.screen.width() * kBandWidthShare);
  CaptureSetup setup;
  setup.band = CaptureBand(line.top(), bandWidth, line.height(), 0, style.screen.width());
  // Unlike the box setup, the one-line setup marks the band as a single line and sets scan rows.
  setup.oneLine = true;
  setup.rows = kScanRows;
  setup.style = style.reading;
  setup.rowHeight = line.height();
  return setup;
}

CaptureSetup LayoutCaptureSetup(const TextLayout& layout, const QSize& screen) {
  CaptureSetup setup;
  // The band comes from the layout's own geometry through TextBoxBand, not from the style's
  // painting rectangles.
  setup.band = TextBoxBand(layout.top, layout.width, layout.lineHeight, layout.style, 0,
                           screen.width());
  setup.style = layout.style;
  setup.rowHeight = layout.lineHeight;
  setup.rows = kScanRows;
  return setup;
}

std::vector<QImage> ScreensShowing(const SubtitleStyle& style, const QStringList& lines) {
  StyledSubtitleScreen screen(style);
  std::vector<QImage> screens;
  for (const QString& line : lines) {
    screen.ShowSubtitle(line);
    QImage shot;
    // A line typed out is copied once it is whole.
    do {
      shot = screen.Grab(QRect(QPoint(0, 0), style.screen));
    } while (!screen.Complete());
    screens.push_back(shot);
  }
  return screens;
}

QImage StyledSubtitleScreen::Grab(const QRect& physicalRect) {
  QImage part(physicalRect.size(), QImage::Format_RGB32);
  // Anything the painting leaves uncovered stays black.
  part.fill(Qt::black);
  QPainter painter(&part);
  // Painting happens in whole-screen coordinates, and the translation keeps only the requested
  // rectangle.
  painter.translate(-physicalRect.topLeft());
  // Every grab advances the frame, the capture cycle's grabs included, so the scenery keeps moving
  // between reads.
  PaintBackdrop(painter, style_, frame_++);
  // The count advances before painting, so the first grab after ShowSubtitle already shows
  // lettersPerGrab letters. It never passes the subtitle's length.
  shownLetters_ = style_.lettersPerGrab == 0
                      ? subtitle_.size()
                      : std::min(subtitle_.size(), shownLetters_ + style_.lettersPerGrab);
  PaintSubtitle(painter, style_, subtitle_, shownLetters_);
  return part;
}
