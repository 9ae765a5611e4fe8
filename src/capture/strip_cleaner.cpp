#include "capture/strip_cleaner.h"

#include <QBitArray>
#include <algorithm>
#include <array>
#include <initializer_list>

#include "capture/line_grabber.h"

namespace {

constexpr int kColumnBrightLevel = 6000000;
constexpr int kColumnBrightCount = 25;  // of 31 rows: a bar of scenery, not text
constexpr int kDarkLevel = 5500000;
constexpr int kEdgeMargin = 5;
constexpr int kBalanceTolerance = 10;
constexpr int kStep = 10;
constexpr int kDensityInset = 15;
constexpr int kMinimumEdge = 3;
constexpr int kMinimumHalfWidth = 10;
constexpr int kBarConfirmDistance = 2;  // a bar must be at least 3 pixels wide
// Beyond an edge found on the scan rows, the kept span reaches out over more text across gaps up
// to a word space of a 31-row line, at most this far.
constexpr int kWordGap = 12;
constexpr int kFurthestReach = kStripHeight;

int PackedValue(QRgb pixel) { return qRed(pixel) + 256 * qGreen(pixel) + 65536 * qBlue(pixel); }

enum class Side { kLeft, kRight };

// The searches from both ends of one strip, with the map of the pixels they examined.
class StripScanner {
 public:
  // With `marking`, the pixels examined are kept for the tuner's picture.
  StripScanner(const QImage& strip, int threshold, int bandWidth, const ScanRows& rows,
               bool marking)
      : strip_(strip),
        pixels_(strip_.constBits()),
        bytesPerLine_(strip_.bytesPerLine()),
        width_(strip_.width()),
        height_(std::min(strip_.height(), kStripHeight)),
        threshold_(threshold),
        bandWidth_(bandWidth),
        // The scans meet in the middle, so a short reply ("No.") centred there is found.
        halfWidth_(std::max(bandWidth / 2, kMinimumHalfWidth)),
        rows_{rows.r1, rows.r2, rows.r3},
        marks_(marking ? width_ * kStripHeight : 0) {}

  int HalfWidth() const { return halfWidth_; }

  // Walks inward from one end along the scan rows, skipping bright bars of scenery and text
  // touching the very edge. Sets the edge (distance of the nearest text pixel from that end)
  // and returns the start for the next search from that end.
  int Scan(Side side, int start, int* edge) {
    for (;;) {
      *edge = std::min(
          {Run(side, rows_[0], start), Run(side, rows_[1], start), Run(side, rows_[2], start)});
      if (*edge < kMinimumEdge) {
        start += kStep;
        continue;
      }
      const int barEnd = EndOfLastBar(side, start);
      if (barEnd == 0) return start;
      start = barEnd;
    }
  }

  // The scan rows miss quotation marks and apostrophes, and balancing the margins may step over a
  // narrow first or last letter ("I"): from an edge found, the text goes on outward over columns
  // with text pixels, across gaps no wider than a word space, while rows 0 and 30 stay dark.
  // Returns the edge of the text so found.
  int ReachOut(Side side, int edge) const {
    int reached = edge;
    int gap = 0;
    for (int distance = edge - 1; distance >= std::max(0, edge - kFurthestReach); --distance) {
      const int x = Column(side, distance);
      if (Value(x, 0) >= kDarkLevel || Value(x, kStripHeight - 1) >= kDarkLevel) break;
      if (HasTextPixel(x)) {
        reached = distance;
        gap = 0;
      } else if (++gap > kWordGap) {
        break;
      }
    }
    return reached;
  }

  bool IsMarked(int x, int y) const {
    return Inside(x, y) && !marks_.isEmpty() && marks_.testBit(Index(x, y));
  }

 private:
  // The pixels are read through a plain pointer: this runs 30 times a second on every strip.
  bool Inside(int x, int y) const { return x >= 0 && x < width_ && y >= 0 && y < height_; }
  int Index(int x, int y) const { return y * width_ + x; }
  int Value(int x, int y) const {
    if (!Inside(x, y)) return 0;
    return PackedValue(reinterpret_cast<const QRgb*>(pixels_ + qsizetype(y) * bytesPerLine_)[x]);
  }
  void Mark(int x, int y) {
    if (!marks_.isEmpty() && Inside(x, y)) marks_.setBit(Index(x, y));
  }
  int Column(Side side, int distance) const {
    return side == Side::kLeft ? distance : width_ - 1 - distance;
  }

  // Distance from the end of the first text pixel on one row, at most within the half width.
  int Run(Side side, int row, int start) {
    if (side == Side::kLeft) {
      for (int x = start; x < halfWidth_; ++x) {
        Mark(x, row);
        if (Value(x, row) >= threshold_) return x;
      }
      return std::max(start, halfWidth_);
    }
    const int lowest = 2 * (bandWidth_ / 2) - halfWidth_;
    int passed = 0;
    for (int x = Column(side, start); x >= lowest && passed < halfWidth_; --x, ++passed) {
      Mark(x, row);
      if (Value(x, row) >= threshold_) break;
    }
    return start + passed;
  }

  bool HasTextPixel(int x) const {
    for (int y = 1; y < kStripHeight - 1; ++y) {
      if (Value(x, y) >= threshold_) return true;
    }
    return false;
  }

  int CountBrightInColumn(int x) const {
    int count = 0;
    for (int y = 0; y < kStripHeight; ++y) count += Value(x, y) > kColumnBrightLevel ? 1 : 0;
    return count;
  }

  // Samples every tenth column from `start` inward; returns the distance just behind the last
  // bright bar met (0 when there was none) so the search can restart there.
  int EndOfLastBar(Side side, int start) const {
    int barEnd = 0;
    bool inBar = false;
    int distance = start;
    for (; distance < halfWidth_; distance += kStep) {
      const int x = Column(side, distance);
      int count = CountBrightInColumn(x);
      const bool canConfirm = side == Side::kLeft ? x > kBarConfirmDistance : x < width_ - 1;
      if (count >= kColumnBrightCount && canConfirm) {
        count = CountBrightInColumn(side == Side::kLeft ? x - kBarConfirmDistance
                                                        : x + kBarConfirmDistance);
      }
      if (count >= kColumnBrightCount) {
        inBar = true;
      } else if (inBar) {
        barEnd = distance + kStep;
        inBar = false;
      }
    }
    return inBar ? distance : barEnd;
  }

  const QImage strip_;  // shares the pixels; the caller may change its own strip afterwards
  const uchar* const pixels_;
  const qsizetype bytesPerLine_;
  const int width_;
  const int height_;
  const int threshold_;
  const int bandWidth_;
  const int halfWidth_;
  const std::array<int, 3> rows_;
  QBitArray marks_;
};

// Columns kept around the text: [left, end), `width` 0 when the text nearly fills the strip.
struct Span {
  int left = 0;
  int width = 0;
  int end = 0;
};

Span SpanBetween(int leftEdge, int rightEdge, int bandWidth) {
  Span span;
  span.left = leftEdge - kEdgeMargin;
  span.width = bandWidth - leftEdge - rightEdge + 2 * kEdgeMargin;
  span.end = span.left + span.width;
  span.left = std::max(span.left, 0);
  if (span.width > bandWidth) span.width = 0;
  span.end = std::min(span.end, bandWidth);
  return span;
}

// The text lies fully inside the strip when the top and bottom rows are dark across the span.
bool EdgeRowsDark(const QImage& strip, const Span& span) {
  const int tested = span.width - 2 * kDensityInset;
  if (tested <= 0) return false;
  // A row beyond the strip reads as dark, as every pixel beyond its width.
  const auto row = [&strip](int y) {
    return y < strip.height() ? reinterpret_cast<const QRgb*>(strip.constScanLine(y)) : nullptr;
  };
  const QRgb* top = row(0);
  const QRgb* bottom = row(kStripHeight - 1);
  const int width = strip.width();
  int darkTop = 0;
  int darkBottom = 0;
  for (int x = span.left + kDensityInset; x <= span.end - kDensityInset - 1; ++x) {
    const auto dark = [&](const QRgb* line) {
      return !line || x < 0 || x >= width || PackedValue(line[x]) < kDarkLevel;
    };
    darkTop += dark(top) ? 1 : 0;
    darkBottom += dark(bottom) ? 1 : 0;
  }
  return darkTop * 100.0 / tested >= 100 && darkBottom * 100.0 / tested >= 100;
}

// Inverts columns [from, to) of the strip's first `rows` rows.
void InvertColumns(QImage& strip, int from, int to, int rows) {
  rows = std::min({rows, strip.height(), kStripHeight});
  from = std::max(from, 0);
  to = std::min(to, strip.width());
  for (int y = 0; y < rows; ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(strip.scanLine(y));
    for (int x = from; x < to; ++x) line[x] ^= 0x00ffffff;
  }
}

QImage MarkedCopy(const QImage& strip, const StripScanner& scanner, const Span& span) {
  QImage copy = strip.copy();
  for (int y = 0; y < kStripHeight; ++y) {
    for (int x = 0; x < span.width; ++x) {
      if (scanner.IsMarked(span.left + x, y) && copy.valid(x, y))
        copy.setPixel(x, y, qRgb(255, 0, 0));
    }
  }
  return copy;
}

}  // namespace

bool CleanLineStrip(QImage& strip, int threshold, int bandWidth, const ScanRows& rows,
                    QImage* markedCopy, int* keptLeft) {
  // Pixels beyond the strip read as 0, which a threshold from the settings may count as text.
  if (strip.isNull()) {
    if (markedCopy != nullptr) *markedCopy = QImage();
    return false;
  }
  if (strip.format() != QImage::Format_RGB32) strip = strip.convertToFormat(QImage::Format_RGB32);
  StripScanner scanner(strip, threshold, bandWidth, rows, markedCopy != nullptr);
  const int halfWidth = scanner.HalfWidth();
  int leftStart = 0;
  int rightStart = 0;
  Span span;
  bool found = false;
  for (;;) {
    int leftEdge = 0;
    int rightEdge = 0;
    leftStart = scanner.Scan(Side::kLeft, leftStart, &leftEdge);
    rightStart = scanner.Scan(Side::kRight, rightStart, &rightEdge);
    if (leftEdge >= halfWidth || rightEdge >= halfWidth) break;
    // The text is centred: the nearer edge is scenery until the margins balance.
    if (leftEdge < rightEdge && leftEdge + kBalanceTolerance < rightEdge) {
      leftStart = leftEdge + kStep;
      continue;
    }
    if (rightEdge < leftEdge && rightEdge + kBalanceTolerance < leftEdge) {
      rightStart = rightEdge + kStep;
      continue;
    }
    span = SpanBetween(leftEdge, rightEdge, bandWidth);
    if (span.width == 0) {
      found = true;
      break;
    }
    if (EdgeRowsDark(strip, span)) {
      span = SpanBetween(scanner.ReachOut(Side::kLeft, leftEdge),
                         scanner.ReachOut(Side::kRight, rightEdge), bandWidth);
      found = true;
      break;
    }
    leftStart = leftEdge + kStep;
    rightStart = rightEdge + kStep;
  }
  if (found) {
    const int rows = strip.height();
    if (span.width != 0) {
      // Cut first: the copy is the strip's own, so inverting it copies nothing more. Columns and
      // rows the cut takes from beyond the strip stay as the cut leaves them.
      const int grabbedEnd = std::min(span.end, strip.width());
      strip = strip.copy(span.left, 0, span.width, kStripHeight);
      InvertColumns(strip, 0, grabbedEnd - span.left, rows);
    } else {
      InvertColumns(strip, span.left, span.end, rows);
    }
    if (keptLeft != nullptr) *keptLeft = span.width != 0 ? span.left : 0;
  }
  if (markedCopy != nullptr) *markedCopy = MarkedCopy(strip, scanner, span);
  return found;
}
