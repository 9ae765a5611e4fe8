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
  Row print;
  print.left = keptLeft;
  print.cores.assign(width, 0);
  print.text.assign(width, 0);
  for (int y = 0; y < rows; ++y) {
    const QRgb* row = originalRow(y);
    for (int x = 0; x < width; ++x) {
      const QRgb pixel = row[x] ^ 0x00ffffff;
      if (PackedValue(pixel) < threshold) continue;
      if (qBlue(pixel) >= edgeBlue) print.text[x] |= quint32(1) << y;
      if (qBlue(pixel) >= coreBlue) print.cores[x] |= quint32(1) << y;
    }
  }
  if (width > 0) rows_.push_back(std::move(print));
}

TextPrint TextPrint::OfInk(const QImage& ink, int keptLeft) {
  const QImage grey = ink.convertToFormat(QImage::Format_Grayscale8);
  const int rows = std::min(grey.height(), kRows);
  const int width = grey.width();
  // The same two grades as for a cleaned strip, on the ink's own range.
  int strongest = 0;
  for (int y = 0; y < rows; ++y) {
    const uchar* row = grey.constScanLine(y);
    for (int x = 0; x < width; ++x) strongest = std::max(strongest, 255 - row[x]);
  }
  TextPrint print;
  if (strongest == 0) return print;
  const int core = strongest - strongest / kCoreFraction;
  const int edge = std::max(1, strongest / 8);
  Row row;
  row.left = keptLeft;
  row.cores.assign(width, 0);
  row.text.assign(width, 0);
  for (int y = 0; y < rows; ++y) {
    const uchar* line = grey.constScanLine(y);
    for (int x = 0; x < width; ++x) {
      const int strength = 255 - line[x];
      if (strength >= edge) row.text[x] |= quint32(1) << y;
      if (strength >= core) row.cores[x] |= quint32(1) << y;
    }
  }
  print.rows_.push_back(std::move(row));
  return print;
}

void TextPrint::Append(const TextPrint& below) {
  rows_.insert(rows_.end(), below.rows_.begin(), below.rows_.end());
}

quint32 TextPrint::Row::CoreColumn(int x) const {
  const int index = x - left;
  return index < 0 || index >= static_cast<int>(cores.size()) ? 0 : cores[index];
}

quint32 TextPrint::Row::TextColumn(int x) const {
  const int index = x - left;
  return index < 0 || index >= static_cast<int>(text.size()) ? 0 : text[index];
}

bool TextPrint::Row::SameTextAs(const Row& other) const {
  const int from = std::min(left, other.left);
  const int to = std::max(left + static_cast<int>(cores.size()),
                          other.left + static_cast<int>(other.cores.size()));
  for (int x = from; x < to; ++x) {
    if ((CoreColumn(x) & ~other.TextColumn(x)) | (other.CoreColumn(x) & ~TextColumn(x))) {
      return false;
    }
  }
  return true;
}

bool TextPrint::SameTextAs(const TextPrint& other) const {
  if (rows_.size() != other.rows_.size()) return false;
  for (size_t row = 0; row < rows_.size(); ++row) {
    if (!rows_[row].SameTextAs(other.rows_[row])) return false;
  }
  return true;
}
