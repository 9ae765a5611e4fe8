#pragma once

#include <QImage>
#include <optional>
#include <vector>

#include "capture/text_print.h"
#include "translation/text_style.h"

// One row of a text box as the engine reads it.
struct CleanedRow {
  QImage ink;        // Grayscale8, kStripHeight rows: dark text on white, cut to the text
  int keptLeft = 0;  // column of the row, scaled to kStripHeight rows, the cut starts at
  TextPrint print;
};

// The rows of a box that hold text, top to bottom, and the speaker's name box above them.
struct CleanedBox {
  std::vector<CleanedRow> rows;
  std::optional<CleanedRow> name;
  bool empty() const { return rows.empty(); }
  // The rows' prints as one, so that a change in any row is a change of the box.
  TextPrint Print() const;
  // The name row (when there is one) and the rows one under another, each `rowHeight` pixels
  // high and on white: the engine reads each such band as one row.
  QImage Stacked(int rowHeight) const;
  // The name row and the rows side by side as cleaned, kStripHeight rows high, for the tuner's
  // strip; an empty box gives a blank strip.
  QImage InOneRow() const;
};

// Finds the text of each row of a grabbed box by its contrast with its own surroundings, whatever
// the scenery: glyphs are compact regions of the style's ink that reach the text's own strength
// and stand out from something darker right beside them (an outline, a shadow, a box or the
// scene). Regions as tall as the row or far wider than a glyph are scenery (sky, a lamp), and
// text far from the row's other text is left out. With a name box (style.nameBoxAbove), its row
// is the box's first `rowHeight` rows and the text's rows start style.nameBoxAbove below; row r
// spans rows r × `rowSpacing` to + `rowHeight` from there, in screen pixels.
CleanedBox CleanTextBox(const QImage& box, const TextStyle& style, int rowHeight, int rowSpacing);
