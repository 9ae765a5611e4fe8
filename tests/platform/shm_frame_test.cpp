#include "platform/shm_frame.h"

#include <gtest/gtest.h>

#include <QColor>
#include <array>
#include <vector>

#include "support/qt_printers.h"

namespace {

using Bytes = std::array<uchar, 4>;

// One pixel's four bytes in memory, for each byte order the compositor may offer; the fourth byte
// (alpha or padding) is left 0, which must still come out opaque.
Bytes PixelBytes(QRgb rgb, bool redInLowestByte) {
  const auto r = static_cast<uchar>(qRed(rgb));
  const auto g = static_cast<uchar>(qGreen(rgb));
  const auto b = static_cast<uchar>(qBlue(rgb));
  return redInLowestByte ? Bytes{r, g, b, 0} : Bytes{b, g, r, 0};
}

// A buffer of `rows` (top first as shown) with `padding` unused bytes at the end of each row, and
// its rows stored bottom first when `yInverted`.
std::vector<uchar> Buffer(const std::vector<std::vector<QRgb>>& rows, int padding,
                          bool redInLowestByte, bool yInverted) {
  std::vector<uchar> bytes;
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& row = rows[yInverted ? rows.size() - 1 - i : i];
    for (QRgb rgb : row) {
      const Bytes pixel = PixelBytes(rgb, redInLowestByte);
      bytes.insert(bytes.end(), pixel.begin(), pixel.end());
    }
    bytes.insert(bytes.end(), padding, 0xee);
  }
  return bytes;
}

const QRgb kRed = qRgb(250, 10, 20);
const QRgb kGreen = qRgb(5, 240, 30);
const QRgb kBlue = qRgb(15, 25, 235);
const QRgb kWhite = qRgb(255, 255, 255);

TEST(ShmFrameToImage, ReadsEachByteOrderAndRowOrderAsOpaqueRgb32) {
  const std::vector<std::vector<QRgb>> shown = {{kRed, kGreen, kBlue}, {kWhite, kBlue, kRed}};
  for (const bool redInLowestByte : {false, true}) {
    for (const bool yInverted : {false, true}) {
      SCOPED_TRACE(testing::Message()
                   << "red in lowest byte " << redInLowestByte << ", y inverted " << yInverted);
      const std::vector<uchar> bytes = Buffer(shown, 8, redInLowestByte, yInverted);
      const QImage image = ShmFrameToImage(
          {bytes.data(), QSize(3, 2), 3 * 4 + 8, redInLowestByte, yInverted}, QSize(3, 2));
      ASSERT_EQ(image.format(), QImage::Format_RGB32);
      ASSERT_EQ(image.size(), QSize(3, 2));
      for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
          EXPECT_EQ(image.pixel(x, y), shown[y][x] | 0xff000000u) << "at " << x << "," << y;
        }
      }
    }
  }
}

TEST(ShmFrameToImage, ScalesAScaledOutputsPixelsDownToTheLogicalSize) {
  // Scale 2: each logical pixel is a 2x2 block of the buffer.
  const std::vector<std::vector<QRgb>> shown = {{kRed, kRed, kBlue, kBlue},
                                                {kRed, kRed, kBlue, kBlue}};
  const std::vector<uchar> bytes = Buffer(shown, 0, false, false);
  const QImage image = ShmFrameToImage({bytes.data(), QSize(4, 2), 16, false, false}, QSize(2, 1));
  ASSERT_EQ(image.size(), QSize(2, 1));
  ASSERT_EQ(image.format(), QImage::Format_RGB32);
  EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(kRed));
  EXPECT_EQ(QColor(image.pixel(1, 0)), QColor(kBlue));
}

}  // namespace
