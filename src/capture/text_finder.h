#pragma once

#include <QImage>
#include <optional>
#include <vector>

#include "translation/text_style.h"

// Where a game draws its text on a monitor, as a capture configuration needs it: the first row's
// top, one row's height and the band's width (centred on the monitor, as every band is), in the
// monitor's pixels, with the style to read it in.
struct TextLayout {
  int top = 0;
  int lineHeight = 0;
  int width = 0;
  TextStyle style;
};

// Looks for the game's text in copies of a whole monitor taken a moment apart: rows dense with the
// sharp edges of glyphs, grouped into a box of rows of one height and one spacing, lined up left,
// centred or right; a group whose text changes from copy to copy, low on the screen, is preferred
// over a still one (a menu, a score). The ink is the one the text reads best in. Nullopt when no
// copy shows text.
std::optional<TextLayout> FindTextLayout(const std::vector<QImage>& frames);
