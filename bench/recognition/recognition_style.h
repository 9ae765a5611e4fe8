#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <vector>

#include "capture/capture_cycle.h"
#include "capture/text_finder.h"
#include "translation/text_style.h"
#include "platform/screen_source.h"

// How a game draws its subtitles: one row of the recognition bench's table.
struct SubtitleStyle {
  enum class Effect { kPlain, kOutline, kShadow };
  enum class Backdrop { kDemoScene, kBrightSky, kBusyScene };

  QString name;
  QString family;
  bool bold = false;
  int pixelSize = 22;  // the font's pixel size, the text height the style is known by
  QColor colour = Qt::white;
  Effect effect = Effect::kPlain;
  Backdrop backdrop = Backdrop::kDemoScene;
  QSize screen{1920, 1080};
  // A dialogue box: the text starts at the box's left and wraps over rows this wide, on the box's
  // fill; 0 for a subtitle centred on the screen.
  int boxTextWidth = 0;
  QColor boxFill = Qt::transparent;
  // How the configuration describes the text to the cleaning; the subtitle style by default.
  TextStyle reading;
  // The game types each line out this many letters per grab (a change check); 0 shows it whole.
  int lettersPerGrab = 0;
  // A name box above the dialogue box shows this speaker (a character of the bench's corpus).
  QString speaker;

  // Light text on a darker scene at 22 pixels or more: what the cleaning is made for, and what the
  // bench's goals are measured on.
  bool MeantForCleaning() const;
};

// The styles the bench measures: several font families, sizes from 18 to 40 pixels, outlines,
// shadows and plain text, yellow text, the demo's moving scene, bright and busy scenery, the two
// common band sizes, and dialogue boxes: left-aligned text wrapped over two and three rows, a
// semi-transparent box over a bright scene, dark text on a light box.
const std::vector<SubtitleStyle>& BenchStyles();

// The capture setup that finds the style's subtitle line, as an author would configure it: the
// band is the subtitle line centred on the screen, the scan rows cross its lower-case letters.
CaptureSetup StyleCaptureSetup(const SubtitleStyle& style);

// The capture setup of a proposed layout on the style's screen.
CaptureSetup LayoutCaptureSetup(const TextLayout& layout, const QSize& screen);

// Copies of the whole screen showing `lines` one after the other in the style, as the tuner's
// "find the text" watches a game.
std::vector<QImage> ScreensShowing(const SubtitleStyle& style, const QStringList& lines);

// The game's screen: the style's scenery, moving with every grab, and the current subtitle drawn
// in the style.
class StyledSubtitleScreen : public ScreenSource {
 public:
  explicit StyledSubtitleScreen(SubtitleStyle style) : style_(std::move(style)) {}
  QImage Grab(const QRect& physicalRect) override;
  void ShowSubtitle(const QString& text) {
    subtitle_ = text;
    shownLetters_ = 0;
  }
  // The whole line is on screen (typed out to its end).
  bool Complete() const { return style_.lettersPerGrab == 0 || shownLetters_ >= subtitle_.size(); }

 private:
  SubtitleStyle style_;
  QString subtitle_;
  qsizetype shownLetters_ = 0;
  int frame_ = 0;
};
