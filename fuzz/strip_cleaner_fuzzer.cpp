// Strip cleaning sees whatever the screen shows, with scan rows from the settings: random pictures,
// widths, thresholds and rows must never read or write outside the strip.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "strip_input.h"

namespace {

constexpr std::array<QImage::Format, 4> kFormats = {
    QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_RGB888, QImage::Format_Grayscale8};

QImage Paint(int width, int height, const uint8_t* pixels, size_t count) {
  QImage strip(width, height, QImage::Format_RGB32);
  size_t next = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t rgb[3] = {0, 0, 0};
      for (uint8_t& channel : rgb) {
        if (count > 0) channel = pixels[next++ % count];
      }
      strip.setPixel(x, y, qRgb(rgb[0], rgb[1], rgb[2]));
    }
  }
  return strip;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StripInput input;
  const uint8_t* pixels = nullptr;
  size_t pixelBytes = 0;
  if (!ReadStripInput(data, size, &input, &pixels, &pixelBytes)) return 0;
  QImage strip = Paint(input.width, kStripHeight, pixels, pixelBytes)
                     .convertToFormat(kFormats[input.format % kFormats.size()]);
  const int threshold =
      input.flags & StripInput::kOwnThreshold ? input.threshold : kBrightThreshold;
  const int bandWidth = input.flags & StripInput::kOwnBandWidth ? input.bandWidth : input.width;
  const ScanRows rows{input.rows[0], input.rows[1], input.rows[2]};
  QImage marked;
  const int widthBefore = strip.width();
  if (CleanLineStrip(strip, threshold, bandWidth, rows,
                     input.flags & StripInput::kMarkedCopy ? &marked : nullptr)) {
    // Cropped to the text, never beyond the band the grab reported.
    if (strip.width() > std::max(widthBefore, bandWidth) || strip.height() != kStripHeight) {
      std::abort();
    }
  }
  return 0;
}
