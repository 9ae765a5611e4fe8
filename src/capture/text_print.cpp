#include "capture/text_print.h"

#include <algorithm>

namespace {

// The strip rows a column's bits hold.
constexpr int kRows = 31;

int PackedValue(QRgb pixel) { return qRed(pixel) + 256 * qGreen(pixel) + 65536 * qBlue(pixel); }

}  // namespace

TextPrint::TextPrint(const QImage& cleanedStrip, int keptLeft, int threshold, int coreFraction) {
  const QImage strip = cleanedStrip.convertToFormat(QImage::Format_RGB32);
  const int rows = std::min(strip.height(), kRows);
  const int width = strip.width();
  // The cleaned strip is inverted: inverting again gives the grabbed colours. The text threshold
  // acts mainly on blue; cores lie near the brightest text pixel, whatever colour the game draws
  // its text in.
  const auto originalRow = [&strip](int y) {
    return reinterpret_cast<const QRgb*>(strip.constScanLine(y));
  };
  const int thresholdBlue = threshold / 65536;
  int brightestBlue = thresholdBlue;
  for (int y = 0; y < rows; ++y) {
    const QRgb* row = originalRow(y);
    for (int x = 0; x < width; ++x) {
      const QRgb pixel = row[x] ^ 0x00ffffff;
      if (PackedValue(pixel) >= threshold) brightestBlue = std::max(brightestBlue, qBlue(pixel));
    }
  }
  const int coreBlue = brightestBlue - (brightestBlue - thresholdBlue) / std::max(coreFraction, 1);
  // Text are the pixels above the lowest eighth of that range: a gap of a small letter scaled up
  // to the strip ("i" against "l") blurs just across the threshold, never that far.
  const int edgeBlue = thresholdBlue + (brightestBlue - thresholdBlue) / 8;
  left_ = keptLeft;
  cores_.assign(width, 0);
  text_.assign(width, 0);
  for (int y = 0; y < rows; ++y) {
    const QRgb* row = originalRow(y);
    for (int x = 0; x < width; ++x) {
      const QRgb pixel = row[x] ^ 0x00ffffff;
      if (PackedValue(pixel) < threshold) continue;
      if (qBlue(pixel) >= edgeBlue) text_[x] |= quint32(1) << y;
      if (qBlue(pixel) >= coreBlue) cores_[x] |= quint32(1) << y;
    }
  }
}

quint32 TextPrint::CoreColumn(int x) const {
  const int index = x - left_;
  return index < 0 || index >= static_cast<int>(cores_.size()) ? 0 : cores_[index];
}

quint32 TextPrint::TextColumn(int x) const {
  const int index = x - left_;
  return index < 0 || index >= static_cast<int>(text_.size()) ? 0 : text_[index];
}

bool TextPrint::SameTextAs(const TextPrint& other) const {
  if (empty() || other.empty()) return empty() == other.empty();
  const int from = std::min(left_, other.left_);
  const int to = std::max(left_ + static_cast<int>(cores_.size()),
                          other.left_ + static_cast<int>(other.cores_.size()));
  for (int x = from; x < to; ++x) {
    if ((CoreColumn(x) & ~other.TextColumn(x)) | (other.CoreColumn(x) & ~TextColumn(x))) {
      return false;
    }
  }
  return true;
}
