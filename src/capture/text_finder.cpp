#include "capture/text_finder.h"

#include <QRect>
#include <algorithm>
#include <cmath>
#include <numeric>

#include "capture/text_box_cleaner.h"

namespace {

// A step in value this sharp, over two pixels (an anti-aliased edge spans two), is a glyph's edge.
constexpr int kEdgeStep = 90;
// Along a row, text is a run of such edges no further apart than a word space, at least this many
// and this dense: a busy scene's blocks have an edge every 20 pixels or so, letters every 3 to 6.
constexpr int kEdgeGap = 24;
constexpr int kFewestEdges = 8;
constexpr double kLeastEdgesPerPixel = 0.12;
// Above and below a line's middle, rows with this many edges are still its ascenders and
// descenders.
constexpr int kSparseEdges = 2;
// Heights of a line of text, from its edges.
constexpr int kLowestLine = 7;
constexpr int kHighestLine = 120;
// Copies of one row differ in their top by at most this much.
constexpr int kSameRow = 4;
// The text's edges span about this share of the line a configuration gives it (glyphs of a
// 22-pixel face in a 34-pixel row).
constexpr double kTextShareOfRow = 0.62;
// Centred text may be far longer than the lines watched: the band spans this share of the screen
// at least. Text starting at the left runs at least this many text heights further right.
constexpr double kLeastCentredShare = 0.73;
constexpr int kLongerToTheRight = 3;

struct Segment {
  int left = 0, right = 0;
  int edges = 0;
};

struct LineBox {
  int top = 0, bottom = 0, left = 0, right = 0;
  int edges = 0;
  int lastRow = 0;
  int height() const { return bottom - top + 1; }
};

int Value(QRgb pixel) { return std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}); }

// The runs of text edges along one row of the frame.
std::vector<Segment> TextSegments(const QRgb* row, int width) {
  std::vector<Segment> segments;
  Segment current{0, -1, 0};
  int lastEdge = -kEdgeGap - 1;
  const auto close = [&] {
    const int span = current.right - current.left + 1;
    if (current.edges >= kFewestEdges && current.edges >= kLeastEdgesPerPixel * span) {
      segments.push_back(current);
    }
  };
  for (int x = 2; x < width; ++x) {
    if (std::abs(Value(row[x]) - Value(row[x - 2])) < kEdgeStep || x - lastEdge < 2) continue;
    if (x - lastEdge > kEdgeGap) {
      close();
      current = {x, x, 0};
    }
    current.right = x;
    ++current.edges;
    lastEdge = x;
  }
  close();
  return segments;
}

// Edges between columns [left, right] of a row.
int EdgesBetween(const QRgb* row, int left, int right) {
  int edges = 0;
  for (int x = std::max(left, 2); x <= right; ++x) {
    if (std::abs(Value(row[x]) - Value(row[x - 2])) >= kEdgeStep) ++edges;
  }
  return edges;
}

// A line found by its dense middle reaches up over the ascenders and down over the descenders,
// whose rows hold fewer edges.
void ReachOverAscendersAndDescenders(const QImage& pixels, LineBox& line) {
  // Ascenders and descenders are each about half as high as the dense middle; further on lies
  // the next row's text.
  const int most = line.height() / 2;
  const auto hasEdges = [&](int y) {
    return EdgesBetween(reinterpret_cast<const QRgb*>(pixels.constScanLine(y)), line.left,
                        line.right) >= kSparseEdges;
  };
  for (int step = 0; step < most && line.top > 0 && hasEdges(line.top - 1); ++step) --line.top;
  for (int step = 0; step < most && line.bottom + 1 < pixels.height() && hasEdges(line.bottom + 1);
       ++step) {
    ++line.bottom;
  }
}

// The lines of text in one copy: rows with text runs that overlap the row above (or the one
// above that) make one line.
std::vector<LineBox> LinesOf(const QImage& frame) {
  const QImage pixels = frame.convertToFormat(QImage::Format_RGB32);
  std::vector<LineBox> open, lines;
  for (int y = 0; y < pixels.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
    for (const Segment& segment : TextSegments(row, pixels.width())) {
      const auto line = std::find_if(open.begin(), open.end(), [&](const LineBox& box) {
        return box.left <= segment.right && segment.left <= box.right;
      });
      if (line == open.end()) {
        open.push_back({y, y, segment.left, segment.right, segment.edges, y});
        continue;
      }
      line->bottom = y;
      line->left = std::min(line->left, segment.left);
      line->right = std::max(line->right, segment.right);
      line->edges += segment.edges;
      line->lastRow = y;
    }
    for (auto box = open.begin(); box != open.end();) {
      if (box->lastRow >= y - 1) {
        ++box;
        continue;
      }
      if (box->height() >= kLowestLine && box->height() <= kHighestLine) lines.push_back(*box);
      box = open.erase(box);
    }
  }
  for (const LineBox& box : open) {
    if (box.height() >= kLowestLine && box.height() <= kHighestLine) lines.push_back(box);
  }
  for (LineBox& line : lines) ReachOverAscendersAndDescenders(pixels, line);
  return lines;
}

// One row of text as seen over all copies.
struct Slot {
  std::vector<LineBox> seen;
  int Top() const { return Median([](const LineBox& b) { return b.top; }); }
  int Height() const { return Median([](const LineBox& b) { return b.height(); }); }
  int Left() const {
    int left = seen.front().left;
    for (const LineBox& box : seen) left = std::min(left, box.left);
    return left;
  }
  int Right() const {
    int right = seen.front().right;
    for (const LineBox& box : seen) right = std::max(right, box.right);
    return right;
  }
  // Its text changed between copies: a game's lines come and go, a menu stays.
  bool Changes() const {
    return std::any_of(seen.begin(), seen.end(), [&](const LineBox& box) {
      return std::abs(box.edges - seen.front().edges) > seen.front().edges / 10 ||
             std::abs(box.right - seen.front().right) > box.height();
    });
  }
  template <typename Of>
  int Median(Of of) const {
    std::vector<int> values;
    for (const LineBox& box : seen) values.push_back(of(box));
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
  }
};

std::vector<Slot> SeenRowsOf(const std::vector<QImage>& frames) {
  std::vector<Slot> seenRows;
  for (const QImage& frame : frames) {
    for (const LineBox& line : LinesOf(frame)) {
      const auto slot = std::find_if(seenRows.begin(), seenRows.end(), [&](const Slot& s) {
        return std::abs(s.seen.front().top - line.top) <= kSameRow &&
               s.Left() <= line.right && line.left <= s.Right();
      });
      if (slot == seenRows.end()) {
        seenRows.push_back({{line}});
      } else {
        slot->seen.push_back(line);
      }
    }
  }
  std::sort(seenRows.begin(), seenRows.end(),
            [](const Slot& a, const Slot& b) { return a.Top() < b.Top(); });
  return seenRows;
}

// The rows of one text box: seenRows below each other at one height and a steady spacing.
struct Group {
  std::vector<const Slot*> rows;
  double score = 0;
};

Group GroupFrom(const std::vector<Slot>& seenRows, size_t first, int screenHeight) {
  Group group;
  group.rows.push_back(&seenRows[first]);
  const int height = seenRows[first].Height();
  for (size_t next = first + 1; next < seenRows.size(); ++next) {
    const Slot& slot = seenRows[next];
    const int step = slot.Top() - group.rows.back()->Top();
    if (step > 2.5 * height) break;
    // A row without ascenders ("rows.") is lower than one with them.
    const bool sameHeight = std::abs(slot.Height() - height) <= height / 2;
    const bool overlaps = slot.Left() <= group.rows.front()->Right() &&
                          group.rows.front()->Left() <= slot.Right();
    if (step >= height && sameHeight && overlaps) group.rows.push_back(&slot);
  }
  int width = 0;
  bool changes = false;
  for (const Slot* row : group.rows) {
    width = std::max(width, row->Right() - row->Left());
    changes = changes || row->Changes();
  }
  const bool low = seenRows[first].Top() > screenHeight / 2;
  group.score = double(std::min<size_t>(group.rows.size(), TextStyle::kMaxRows)) * width *
                (changes ? 3 : 1) * (low ? 2 : 1);
  return group;
}

bool IsNameBox(const Group& group) {
  const Slot& first = *group.rows.front();
  int widest = 0;
  for (size_t row = 1; row < group.rows.size(); ++row) {
    widest = std::max(widest, group.rows[row]->Right() - group.rows[row]->Left());
  }
  return 2 * (first.Right() - first.Left()) < widest;
}

TextStyle::Alignment AlignmentOf(const Group& group, int screenWidth) {
  const int tolerance = group.rows.front()->Height();
  const auto spread = [&](auto edge) {
    int low = edge(*group.rows.front()), high = low;
    for (const Slot* row : group.rows) {
      low = std::min(low, edge(*row));
      high = std::max(high, edge(*row));
    }
    return high - low;
  };
  const int centre = (group.rows.front()->Left() + group.rows.front()->Right()) / 2;
  if (group.rows.size() == 1) {
    return std::abs(centre - screenWidth / 2) <= screenWidth / 20 ? TextStyle::Alignment::kCentre
                                                                 : TextStyle::Alignment::kLeft;
  }
  if (spread([](const Slot& s) { return s.Left(); }) <= tolerance) {
    return TextStyle::Alignment::kLeft;
  }
  if (spread([](const Slot& s) { return (s.Left() + s.Right()) / 2; }) <= tolerance) {
    return TextStyle::Alignment::kCentre;
  }
  return TextStyle::Alignment::kRight;
}

// How much ink the layout's band shows over all copies when read in the ink: text read in the
// wrong one gives only the counters of its letters.
qint64 InkReadIn(const std::vector<QImage>& frames, const TextLayout& layout, TextStyle::Ink reading) {
  TextStyle style = layout.style;
  style.ink = reading;
  const int spacing = style.rowSpacing > 0 ? style.rowSpacing : layout.lineHeight;
  qint64 ink = 0;
  for (const QImage& frame : frames) {
    const QRect band((frame.width() - layout.width) / 2, layout.top, layout.width,
                     (style.rows - 1) * spacing + layout.lineHeight);
    for (const CleanedRow& row : CleanTextBox(frame.copy(band), style, layout.lineHeight, spacing).rows) {
      for (int y = 0; y < row.ink.height(); ++y) {
        const uchar* line = row.ink.constScanLine(y);
        for (int x = 0; x < row.ink.width(); ++x) ink += 255 - line[x];
      }
    }
  }
  return ink;
}

}  // namespace

std::optional<TextLayout> FindTextLayout(const std::vector<QImage>& frames) {
  if (frames.empty() || frames.front().isNull()) return std::nullopt;
  const QSize screen = frames.front().size();
  const std::vector<Slot> seenRows = SeenRowsOf(frames);
  Group best;
  for (size_t first = 0; first < seenRows.size(); ++first) {
    Group group = GroupFrom(seenRows, first, screen.height());
    if (group.score > best.score) best = std::move(group);
  }
  if (best.rows.empty()) return std::nullopt;

  TextLayout layout;
  // A first row less than half as wide as the rows below it, in every copy, is a name box above
  // the text: a wrapped sentence fills its first row.
  int nameBoxAbove = 0;
  if (best.rows.size() > 1 && IsNameBox(best)) {
    nameBoxAbove = best.rows[1]->Top() - best.rows.front()->Top();
    best.rows.erase(best.rows.begin());
  }
  std::vector<int> heights;
  for (const Slot* row : best.rows) heights.push_back(row->Height());
  std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
  const int textHeight = heights[heights.size() / 2];
  layout.lineHeight = int(std::lround(textHeight / kTextShareOfRow));
  layout.top = std::max(0, best.rows.front()->Top() - (layout.lineHeight - textHeight) / 2);
  layout.style.nameBoxAbove = nameBoxAbove;
  int left = screen.width(), right = 0;
  for (const Slot* row : best.rows) {
    left = std::min(left, row->Left());
    right = std::max(right, row->Right());
  }
  TextStyle& style = layout.style;
  style.rows = int(std::min<size_t>(best.rows.size(), TextStyle::kMaxRows));
  style.alignment = AlignmentOf(best, screen.width());
  if (style.alignment == TextStyle::Alignment::kLeft) right += kLongerToTheRight * textHeight;
  if (style.alignment == TextStyle::Alignment::kRight) left -= kLongerToTheRight * textHeight;
  // Centred on the monitor, the band reaches a text height beyond the text on its far side.
  const int halfWidth =
      std::max(screen.width() / 2 - left, right - screen.width() / 2) + textHeight;
  layout.width = std::min(screen.width(), 2 * halfWidth);
  if (style.alignment == TextStyle::Alignment::kCentre) {
    layout.width = std::max(layout.width, int(kLeastCentredShare * screen.width()));
  }
  if (best.rows.size() > 1) {
    const int spacing = (best.rows.back()->Top() - best.rows.front()->Top()) /
                        int(best.rows.size() - 1);
    style.rowSpacing = std::abs(spacing - layout.lineHeight) <= 2 ? 0 : spacing;
  }
  // Outlined light text reads in dark ink too (its outline), about as much; dark text read as
  // light gives only its letters' counters, far less.
  style.ink = InkReadIn(frames, layout, TextStyle::Ink::kDarkOnLight) >
                      2 * InkReadIn(frames, layout, TextStyle::Ink::kAnyLight)
                  ? TextStyle::Ink::kDarkOnLight
                  : TextStyle::Ink::kAnyLight;
  return layout;
}
