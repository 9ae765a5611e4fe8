#pragma once

#include <QRgb>

// How a game draws the text a capture configuration reads. The default is a subtitle centred on
// the screen, light text on a darker scene, one row per line: the band and scan rows of the
// configuration alone describe it, and the original cleaning reads it. Any other style is read
// by finding the text through its contrast with its own surroundings (TextBoxCleaner).
struct TextStyle {
  enum class Alignment { kCentre = 0, kLeft = 1, kRight = 2 };
  enum class Ink {
    kSubtitle = 0,     // the original cleaning's light text
    kAnyLight = 1,     // light text of any hue, over any scene
    kDarkOnLight = 2,  // dark text on a light box
    kChosen = 3,       // text of `colour`
  };
  static constexpr int kMaxRows = 4;

  Alignment alignment = Alignment::kCentre;
  // Rows the box holds (1 to kMaxRows); a sentence wraps over them and is read as one line.
  int rows = 1;
  // Screen pixels from the top of one row to the top of the next; 0 means the line height.
  int rowSpacing = 0;
  Ink ink = Ink::kSubtitle;
  QRgb colour = 0xffffffff;  // with Ink::kChosen
  // Screen pixels above the band's top where a name box showing the speaker starts; 0 for none.
  int nameBoxAbove = 0;
  // Text typed out letter by letter counts as the line once it has stayed the same this long (one
  // change check of 33 ms by default).
  int settleMs = kDefaultSettleMs;
  static constexpr int kDefaultSettleMs = 30;

  bool IsSubtitle() const { return *this == TextStyle{}; }
  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};
