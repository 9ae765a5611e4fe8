#include "capture/text_box_cleaner.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numeric>

#include "capture/line_grabber.h"

namespace {

using Ink = TextStyle::Ink;

// The text's own strength is that of its kStrongestCount-th strongest pixel: a short reply in a thin
// face ("No.") has some 40 pixels at full strength, and a stray speck fewer.
constexpr int kStrongestCount = 20;
// A glyph's pixels lie within kWeakSpan of the text's strength, and its core within kStrongSpan:
// scenery of a similar hue but dimmer (a busy scene's mid-bright blocks) never gets that close.
constexpr int kWeakSpan = 120;
constexpr int kStrongSpan = 50;
// A glyph stands out by this much from the darkest pixel just around it: an outline, a shadow,
// the box or the scene. The sky beside an outlined letter is a large region and fails the size.
constexpr int kMinimumContrast = 90;
constexpr int kRingWidth = 2;
// Of the row's height: no glyph is taller; text that is not at least this tall is specks.
constexpr double kTallestGlyph = 0.85;
constexpr double kShortestText = 0.3;
// A glyph, or a few letters run together, is at most this many row heights wide.
constexpr int kWidestGlyphRows = 3;
// Text further than a row's height from the rest of the row's text is scenery: word spaces are a
// third of that.
constexpr int kWordGapRows = 1;
constexpr int kMinimumTextPixels = 20;
// The text's strongest pixels are at least this strong: text is light (or dark on a light box),
// and a scene's mid-bright blocks are not. Text of a chosen colour is within 40 of it.
constexpr int kWeakestText = 180;
constexpr int kWeakestChosenText = 215;
// A glyph's strongest pixel is of the text's colour, brightened to full value, within this much:
// the sky seen through the counter of an outlined "o" is bright, compact and ringed by the outline,
// but bluer than white text. Brightened, because a thin stroke blends the text with its outline.
constexpr int kColourSpread = 24;

QRgb AtFullValue(QRgb colour) {
  const int value = std::max({qRed(colour), qGreen(colour), qBlue(colour), 1});
  return qRgb(qRed(colour) * 255 / value, qGreen(colour) * 255 / value,
              qBlue(colour) * 255 / value);
}
constexpr int kCutMargin = 5;

// Strengths of a row of pixels in the style's ink, with their histogram; one loop per ink, as
// this runs over every pixel of the box at every check.
void MeasureStrength(const QRgb* pixels, int count, const TextStyle& style, uchar* strength,
                     std::array<int, 256>& histogram) {
  const auto each = [&](auto strengthOf) {
    for (int x = 0; x < count; ++x) {
      const uchar value = uchar(strengthOf(qRed(pixels[x]), qGreen(pixels[x]), qBlue(pixels[x])));
      strength[x] = value;
      ++histogram[value];
    }
  };
  switch (style.ink) {
    case Ink::kDarkOnLight:
      each([](int r, int g, int b) { return 255 - std::min({r, g, b}); });
      return;
    case Ink::kChosen: {
      const int cr = qRed(style.colour), cg = qGreen(style.colour), cb = qBlue(style.colour);
      each([&](int r, int g, int b) {
        return 255 - std::min(std::max({std::abs(r - cr), std::abs(g - cg), std::abs(b - cb)}),
                              255);
      });
      return;
    }
    case Ink::kSubtitle:
    case Ink::kAnyLight:
      // Light text of any hue: yellow and white are both at full value.
      each([](int r, int g, int b) { return std::max({r, g, b}); });
      return;
  }
}

// A run of pixels on one row, columns [left, right], and the glyph it belongs to.
struct Run {
  int y = 0, left = 0, right = 0;
  int glyph = 0;
};

// The runs of pixels that pass `inMask`, joined into 8-connected regions (union-find over runs,
// so a large region of scenery costs one step per row, not per pixel). Regions are numbered from
// `firstGlyph` on, in `glyph`.
class RunRegions {
 public:
  template <typename InMask>
  RunRegions(int width, int height, int firstGlyph, InMask inMask) {
    size_t previousBegin = 0, previousEnd = 0;
    for (int y = 0; y < height; ++y) {
      const size_t rowBegin = runs_.size();
      size_t scan = previousBegin;
      for (int x = 0; x < width; ++x) {
        if (!inMask(x, y)) continue;
        Run run{y, x, x, NewSet()};
        while (run.right + 1 < width && inMask(run.right + 1, y)) ++run.right;
        x = run.right;
        for (size_t p = scan; p < previousEnd; ++p) {
          if (runs_[p].right < run.left - 1) {
            scan = p + 1;
            continue;
          }
          if (runs_[p].left > run.right + 1) break;
          Union(run.glyph, runs_[p].glyph);
        }
        runs_.push_back(run);
      }
      previousBegin = rowBegin;
      previousEnd = runs_.size();
    }
    std::vector<int> number(parent_.size(), -1);
    for (Run& run : runs_) {
      const int root = Find(run.glyph);
      if (number[root] < 0) number[root] = count_++;
      run.glyph = firstGlyph + number[root];
    }
  }

  const std::vector<Run>& runs() const { return runs_; }
  int count() const { return count_; }

 private:
  int NewSet() {
    parent_.push_back(int(parent_.size()));
    return parent_.back();
  }
  int Find(int set) {
    while (parent_[set] != set) set = parent_[set] = parent_[parent_[set]];
    return set;
  }
  void Union(int a, int b) {
    a = Find(a);
    b = Find(b);
    if (a != b) parent_[std::max(a, b)] = std::min(a, b);
  }

  std::vector<Run> runs_;
  std::vector<int> parent_;
  int count_ = 0;
};

struct Glyph {
  int left = 0, top = 0, right = -1, bottom = -1;  // inclusive
  int pixels = 0;
  int peak = 0;
  QRgb peakColour = 0;
  int ringLow = 255;  // the darkest pixel around it
  bool accepted = false;
  // Short of the text's strength, as a thin stroke eaten by its outline ("'", "i") is: a glyph
  // only beside accepted ones.
  bool faint = false;
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
};

// One row of the box, scaled to kStripHeight rows, as strengths of the style's ink.
class RowReader {
 public:
  RowReader(const QImage& row, const TextStyle& style)
      : row_(row),
        style_(style),
        width_(row.width()),
        height_(row.height()),
        strength_(size_t(width_) * height_) {
    for (int y = 0; y < height_; ++y) {
      MeasureStrength(reinterpret_cast<const QRgb*>(row.constScanLine(y)), width_, style,
                      &strength_[size_t(y) * width_], histogram_);
    }
  }

  // The row's text as ink, or a null image when it holds none.
  CleanedRow Clean() {
    CleanedRow cleaned;
    const int textStrength = TextStrength();
    if (textStrength < (style_.ink == Ink::kChosen ? kWeakestChosenText : kWeakestText)) {
      return cleaned;
    }
    strong_ = textStrength - kStrongSpan;
    const int weakest = textStrength - kWeakSpan;
    FindGlyphs(RunRegions(width_, height_, 0, [&](int x, int y) {
      return strength_[y * width_ + x] >= weakest;
    }));
    const size_t firstPass = runs_.size();
    // A region too large to be a glyph may be text run into a bright scene through its thin
    // outline: its strong cores alone are tried as glyphs.
    std::vector<uchar> oversized;
    for (size_t i = 0; i < firstPass; ++i) {
      const Run& run = runs_[i];
      if (!TooLarge(glyphs_[run.glyph])) continue;
      if (oversized.empty()) oversized.assign(strength_.size(), 0);
      const size_t row = size_t(run.y) * width_;
      for (int x = run.left; x <= run.right; ++x) {
        oversized[row + x] = strength_[row + x] >= strong_ ? 1 : 0;
      }
    }
    if (!oversized.empty()) {
      FindGlyphs(RunRegions(width_, height_, int(glyphs_.size()),
                            [&](int x, int y) { return oversized[y * width_ + x] != 0; }));
    }
    KeepGlyphsOfTheTextColour();
    AcceptFaintGlyphsBesideText();
    const auto [from, to] = TextColumns();
    if (to < from) return cleaned;
    cleaned.keptLeft = std::max(0, from - kCutMargin);
    const int end = std::min(width_, to + 1 + kCutMargin);
    cleaned.ink = InkBetween(cleaned.keptLeft, end);
    cleaned.print = TextPrint::OfInk(cleaned.ink, cleaned.keptLeft);
    return cleaned;
  }

 private:
  int TextStrength() const {
    int seen = 0;
    for (int s = 255; s > 0; --s) {
      seen += histogram_[s];
      if (seen >= kStrongestCount) return s;
    }
    return 0;
  }

  bool TooLarge(const Glyph& glyph) const {
    return glyph.height() > kTallestGlyph * height_ || glyph.width() > kWidestGlyphRows * height_;
  }

  // Judges each region as a glyph and keeps its runs.
  void FindGlyphs(const RunRegions& regions) {
    const size_t first = glyphs_.size();
    glyphs_.resize(first + regions.count());
    for (const Run& run : regions.runs()) {
      Glyph& glyph = glyphs_[run.glyph];
      if (glyph.pixels == 0) {
        glyph.left = run.left;
        glyph.right = run.right;
        glyph.top = glyph.bottom = run.y;
      }
      glyph.pixels += run.right - run.left + 1;
      glyph.left = std::min(glyph.left, run.left);
      glyph.right = std::max(glyph.right, run.right);
      glyph.bottom = run.y;
      const uchar* strength = &strength_[size_t(run.y) * width_];
      for (int x = run.left; x <= run.right; ++x) {
        if (strength[x] > glyph.peak) {
          glyph.peak = strength[x];
          glyph.peakColour = reinterpret_cast<const QRgb*>(row_.constScanLine(run.y))[x];
        }
      }
      runs_.push_back(run);
    }
    for (size_t index = first; index < glyphs_.size(); ++index) {
      Glyph& glyph = glyphs_[index];
      // The surroundings are looked at last: they cost the most, and scenery mostly fails before.
      if (glyph.peak < strong_ - kStrongSpan || TooLarge(glyph)) continue;
      glyph.ringLow = LowestAround(glyph);
      if (glyph.peak - glyph.ringLow < kMinimumContrast) continue;
      glyph.accepted = glyph.peak >= strong_;
      glyph.faint = !glyph.accepted;
    }
  }

  // The weakest pixel in the glyph's box widened by kRingWidth: the glyph's own pixels are all
  // stronger than what stands out around them.
  int LowestAround(const Glyph& glyph) const {
    int low = 255;
    const int top = std::max(0, glyph.top - kRingWidth);
    const int bottom = std::min(height_ - 1, glyph.bottom + kRingWidth);
    const int left = std::max(0, glyph.left - kRingWidth);
    const int right = std::min(width_ - 1, glyph.right + kRingWidth);
    for (int y = top; y <= bottom; ++y) {
      const uchar* strength = &strength_[size_t(y) * width_];
      for (int x = left; x <= right; ++x) low = std::min<int>(low, strength[x]);
    }
    return low;
  }

  // The text's colour is what most of the accepted glyphs' pixels peak at, channel by channel;
  // glyphs of another colour are scenery. Dark text on a light box is told by its strength alone:
  // dark colours all blend towards black.
  void KeepGlyphsOfTheTextColour() {
    if (style_.ink == Ink::kDarkOnLight) return;
    for (Glyph& glyph : glyphs_) glyph.peakColour = AtFullValue(glyph.peakColour);
    std::array<std::array<int, 256>, 3> votes{};
    int voters = 0;
    for (const Glyph& glyph : glyphs_) {
      if (!glyph.accepted) continue;
      votes[0][qRed(glyph.peakColour)] += glyph.pixels;
      votes[1][qGreen(glyph.peakColour)] += glyph.pixels;
      votes[2][qBlue(glyph.peakColour)] += glyph.pixels;
      voters += glyph.pixels;
    }
    std::array<int, 3> median{};
    for (int channel = 0; channel < 3; ++channel) {
      int seen = 0;
      for (int value = 0; value < 256; ++value) {
        seen += votes[channel][value];
        if (2 * seen >= voters) {
          median[channel] = value;
          break;
        }
      }
    }
    for (Glyph& glyph : glyphs_) {
      const int spread = std::max({std::abs(qRed(glyph.peakColour) - median[0]),
                                   std::abs(qGreen(glyph.peakColour) - median[1]),
                                   std::abs(qBlue(glyph.peakColour) - median[2])});
      if (spread > kColourSpread) glyph.accepted = glyph.faint = false;
    }
  }

  // A faint glyph within a letter's space of accepted ones, level with them, is text. Not so for
  // a chosen colour: scenery near that colour is far more common than a stroke that misses it.
  void AcceptFaintGlyphsBesideText() {
    if (style_.ink == Ink::kChosen) return;
    const int space = height_ / 3;
    std::vector<const Glyph*> text;
    for (const Glyph& glyph : glyphs_) {
      if (glyph.accepted) text.push_back(&glyph);
    }
    for (Glyph& glyph : glyphs_) {
      if (!glyph.faint) continue;
      glyph.accepted = std::any_of(text.begin(), text.end(), [&](const Glyph* other) {
        return glyph.left <= other->right + space && other->left <= glyph.right + space &&
               glyph.top <= other->bottom && other->top <= glyph.bottom;
      });
    }
  }

  // The columns of the row's text: accepted glyphs joined across gaps up to a word space, the
  // group holding the most glyph pixels. [from, to] inclusive; to < from when there is no text.
  std::pair<int, int> TextColumns() const {
    std::vector<const Glyph*> kept;
    for (const Glyph& glyph : glyphs_) {
      if (glyph.accepted) kept.push_back(&glyph);
    }
    std::sort(kept.begin(), kept.end(),
              [](const Glyph* a, const Glyph* b) { return a->left < b->left; });
    const int gap = kWordGapRows * height_;
    std::pair<int, int> best{0, -1};
    int bestPixels = 0;
    for (size_t i = 0; i < kept.size();) {
      int right = kept[i]->right, top = kept[i]->top, bottom = kept[i]->bottom;
      int pixels = 0;
      size_t j = i;
      for (; j < kept.size() && kept[j]->left <= right + gap; ++j) {
        right = std::max(right, kept[j]->right);
        top = std::min(top, kept[j]->top);
        bottom = std::max(bottom, kept[j]->bottom);
        pixels += kept[j]->pixels;
      }
      const bool tallEnough = bottom - top + 1 >= kShortestText * height_;
      if (tallEnough && pixels >= kMinimumTextPixels && pixels > bestPixels) {
        bestPixels = pixels;
        best = {kept[i]->left, right};
      }
      i = j;
    }
    return best;
  }

  // Dark text on white over columns [from, end): each glyph pixel and its neighbours shaded by
  // where its strength lies between the glyph's surroundings and its peak. Walks the glyphs' runs,
  // not the whole cut: this runs at every check.
  QImage InkBetween(int from, int end) const {
    QImage ink(end - from, height_, QImage::Format_Grayscale8);
    ink.fill(255);
    for (const Run& run : runs_) {
      const Glyph& glyph = glyphs_[run.glyph];
      if (!glyph.accepted) continue;
      const int span = std::max(1, glyph.peak - glyph.ringLow);
      for (int y = std::max(0, run.y - 1); y <= std::min(height_ - 1, run.y + 1); ++y) {
        uchar* line = ink.scanLine(y);
        const uchar* strength = &strength_[size_t(y) * width_];
        for (int x = std::max(from, run.left - 1); x <= std::min(end - 1, run.right + 1); ++x) {
          const int level = std::clamp((strength[x] - glyph.ringLow) * 255 / span, 0, 255);
          line[x - from] = std::min(line[x - from], uchar(255 - level));
        }
      }
    }
    return ink;
  }

  const QImage& row_;
  const TextStyle& style_;
  const int width_;
  const int height_;
  std::vector<uchar> strength_;
  std::array<int, 256> histogram_{};
  int strong_ = 0;
  std::vector<Glyph> glyphs_;
  std::vector<Run> runs_;  // of every glyph, in the order they were found
};

QImage ScaledGrey(const QImage& grey, int height) {
  const int width = std::max(1, static_cast<int>(std::lround(double(grey.width()) * height /
                                                              std::max(1, grey.height()))));
  return grey.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

TextPrint CleanedBox::Print() const {
  TextPrint print;
  if (name) print.Append(name->print);
  for (const CleanedRow& row : rows) print.Append(row.print);
  return print;
}

QImage CleanedBox::Stacked(int rowHeight) const {
  std::vector<QImage> scaled;
  int width = 0;
  const auto add = [&](const CleanedRow& row) {
    scaled.push_back(ScaledGrey(row.ink, rowHeight));
    width = std::max(width, scaled.back().width());
  };
  if (name) add(*name);
  for (const CleanedRow& row : rows) add(row);
  QImage stacked(width, rowHeight * int(scaled.size()), QImage::Format_Grayscale8);
  stacked.fill(255);
  for (size_t i = 0; i < scaled.size(); ++i) {
    for (int y = 0; y < rowHeight; ++y) {
      std::memcpy(stacked.scanLine(int(i) * rowHeight + y), scaled[i].constScanLine(y),
                  size_t(scaled[i].width()));
    }
  }
  return stacked;
}

QImage CleanedBox::InOneRow() const {
  constexpr int kGap = 12;
  std::vector<const QImage*> inks;
  int width = 0;
  if (name) inks.push_back(&name->ink);
  for (const CleanedRow& row : rows) inks.push_back(&row.ink);
  for (const QImage* ink : inks) width += ink->width() + kGap;
  QImage strip(std::max(width, 1), kStripHeight, QImage::Format_RGB32);
  strip.fill(Qt::white);
  int x = 0;
  for (const QImage* ink : inks) {
    for (int y = 0; y < std::min(kStripHeight, ink->height()); ++y) {
      const uchar* from = ink->constScanLine(y);
      QRgb* to = reinterpret_cast<QRgb*>(strip.scanLine(y)) + x;
      for (int i = 0; i < ink->width(); ++i) to[i] = qRgb(from[i], from[i], from[i]);
    }
    x += ink->width() + kGap;
  }
  return strip;
}

CleanedBox CleanTextBox(const QImage& box, const TextStyle& style, int rowHeight, int rowSpacing) {
  CleanedBox cleaned;
  if (box.isNull() || rowHeight <= 0) return cleaned;
  const QImage pixels =
      box.format() == QImage::Format_RGB32 ? box : box.convertToFormat(QImage::Format_RGB32);
  const auto rowAt = [&](int top) {
    QImage strip = pixels.copy(0, top, pixels.width(), rowHeight);
    if (strip.height() != kStripHeight) ScaleToHeight(strip, kStripHeight);
    return RowReader(strip, style).Clean();
  };
  const int firstTop = std::max(0, style.nameBoxAbove);
  const int spacing = rowSpacing > 0 ? rowSpacing : rowHeight;
  for (int row = 0; row < std::clamp(style.rows, 1, TextStyle::kMaxRows); ++row) {
    const int top = firstTop + row * spacing;
    if (top >= pixels.height()) break;
    CleanedRow cleanedRow = rowAt(top);
    if (!cleanedRow.ink.isNull()) cleaned.rows.push_back(std::move(cleanedRow));
  }
  // A name alone, without a line, is no line.
  if (firstTop > 0 && !cleaned.empty()) {
    CleanedRow name = rowAt(0);
    if (!name.ink.isNull()) cleaned.name = std::move(name);
  }
  return cleaned;
}
