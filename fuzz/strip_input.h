#pragma once

#include <QImage>
#include <QRgb>
#include <cstddef>
#include <cstdint>

#include "capture/line_grabber.h"
#include "capture/strip_cleaner.h"

// How the strip cleaning fuzzer reads its input, and how its seeds are written: a fixed header,
// then the pixels of a kStripHeight-row strip as RGB bytes, repeated to fill the strip so that
// short inputs still make whole pictures. The band width a grab reports is at least 0 and at most
// a monitor's width; the scan rows and the threshold come from settings and may be anything.
struct StripInput {
  uint16_t width = 0;      // taken modulo kMaxWidth + 1
  uint8_t format = 0;      // an index into the formats the cleaning may be given
  uint8_t flags = 0;       // kOwnThreshold, kOwnBandWidth, kMarkedCopy
  int32_t threshold = 0;   // with kOwnThreshold; kBrightThreshold otherwise
  uint16_t bandWidth = 0;  // with kOwnBandWidth, modulo 2 kMaxWidth + 1; else the strip's width
  int32_t rows[3] = {0, 0, 0};

  static constexpr int kMaxWidth = 2200;
  static constexpr uint8_t kOwnThreshold = 1, kOwnBandWidth = 2, kMarkedCopy = 4;
  static constexpr size_t kHeaderSize = 2 + 1 + 1 + 4 + 2 + 3 * 4;
};

inline void PutBytes(QByteArray& out, uint64_t value, int count) {
  for (int i = 0; i < count; ++i) out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

inline uint64_t GetBytes(const uint8_t* data, int count) {
  uint64_t value = 0;
  for (int i = 0; i < count; ++i) value |= static_cast<uint64_t>(data[i]) << (8 * i);
  return value;
}

inline QByteArray WriteStripInput(const StripInput& input, const QImage& strip) {
  QByteArray out;
  PutBytes(out, input.width, 2);
  PutBytes(out, input.format, 1);
  PutBytes(out, input.flags, 1);
  PutBytes(out, static_cast<uint32_t>(input.threshold), 4);
  PutBytes(out, input.bandWidth, 2);
  for (int32_t row : input.rows) PutBytes(out, static_cast<uint32_t>(row), 4);
  for (int y = 0; y < strip.height(); ++y) {
    for (int x = 0; x < strip.width(); ++x) {
      const QRgb pixel = strip.pixel(x, y);
      out.append(static_cast<char>(qRed(pixel)));
      out.append(static_cast<char>(qGreen(pixel)));
      out.append(static_cast<char>(qBlue(pixel)));
    }
  }
  return out;
}

// False when the input is shorter than the header.
inline bool ReadStripInput(const uint8_t* data, size_t size, StripInput* input,
                           const uint8_t** pixels, size_t* pixelBytes) {
  if (size < StripInput::kHeaderSize) return false;
  input->width = static_cast<uint16_t>(GetBytes(data, 2) % (StripInput::kMaxWidth + 1));
  input->format = data[2];
  input->flags = data[3];
  input->threshold = static_cast<int32_t>(GetBytes(data + 4, 4));
  input->bandWidth = static_cast<uint16_t>(GetBytes(data + 8, 2) % (2 * StripInput::kMaxWidth + 1));
  for (int i = 0; i < 3; ++i) input->rows[i] = static_cast<int32_t>(GetBytes(data + 10 + 4 * i, 4));
  *pixels = data + StripInput::kHeaderSize;
  *pixelBytes = size - StripInput::kHeaderSize;
  return true;
}
