/*
 * Tests KWinScreenShotImage, which turns a KWin screenshot result map and its raw row bytes into
 * an RGB32 QImage. The map holds type, width, height, stride, format and scale. The helpers draw a
 * pattern and lay out its rows with the padding a sender may add. A parameterized test converts
 * the pattern through many pixel formats and strides and compares pixel by pixel. Other tests
 * check that the image owns its pixels and that bad descriptions give a null image.
 */
#include "platform/kwin_screenshot_image.h"

#include <gtest/gtest.h>

#include <QColor>

#include "support/qt_printers.h"

namespace {

// Seven pixels wide, so a row of a 3-byte format is 21 bytes, not a multiple of 4.
const QSize kSize(7, 3);

// A picture with a different colour at each pixel, so that a row or a channel out of place shows.
QImage Pattern() {
  QImage image(kSize, QImage::Format_RGB32);
  for (int y = 0; y < kSize.height(); ++y) {
    for (int x = 0; x < kSize.width(); ++x)
      image.setPixel(x, y, qRgb(30 * x, 80 * y, 255 - 20 * x));
  }
  return image;
}

// `image` as KWin sends it: its description and its rows, each padded to `stride` bytes.
std::pair<QVariantMap, QByteArray> AsSent(const QImage& image, int stride) {
  QByteArray bytes;
  for (int y = 0; y < image.height(); ++y) {
    // Copies only the pixel bytes of a row, (width × depth + 7) / 8, e.g. 7 × 24 bits gives 21
    // bytes. QImage's own line padding is left out, and the row is then padded to stride with 0xAB
    // so that padding read as pixels would show.
    QByteArray row(reinterpret_cast<const char*>(image.constScanLine(y)),
                   int((image.width() * image.depth() + 7) / 8));
    row.resize(stride, '\xAB');
    bytes += row;
  }
  const QVariantMap results{
      {"type", "raw"},          {"width", uint(image.width())},   {"height", uint(image.height())},
      {"stride", uint(stride)}, {"format", uint(image.format())}, {"scale", 1.0}};
  return {results, bytes};
}

struct FormatCase {
  QImage::Format format;
  int padding;
};

class KWinFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(KWinFormats, GivesThePictureKWinSentAsRgb32) {
  const QImage sent = Pattern().convertToFormat(GetParam().format);
  const int rowBytes = (sent.width() * sent.depth() + 7) / 8;
  const auto [results, bytes] = AsSent(sent, rowBytes + GetParam().padding);

  const QImage image = KWinScreenShotImage(results, bytes);

  ASSERT_EQ(image.format(), QImage::Format_RGB32);
  ASSERT_EQ(image.size(), kSize);
  // The expected pixels come from the sent image, not the pattern, because formats such as RGB16
  // round the colours.
  const QImage expected = sent.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < kSize.height(); ++y) {
    for (int x = 0; x < kSize.width(); ++x) {
      ASSERT_EQ(image.pixel(x, y), expected.pixel(x, y)) << "at " << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, KWinFormats,
    ::testing::Values(FormatCase{QImage::Format_ARGB32_Premultiplied, 0},  // KWin's usual
                      FormatCase{QImage::Format_ARGB32_Premultiplied, 36},
                      FormatCase{QImage::Format_RGB32, 4}, FormatCase{QImage::Format_ARGB32, 0},
                      FormatCase{QImage::Format_RGBX8888, 8},
                      FormatCase{QImage::Format_RGBA8888_Premultiplied, 0},
                      FormatCase{QImage::Format_RGB888, 3}, FormatCase{QImage::Format_BGR888, 0},
                      FormatCase{QImage::Format_RGB16, 2},
                      FormatCase{QImage::Format_A2RGB30_Premultiplied, 0},
                      FormatCase{QImage::Format_RGBA64_Premultiplied, 16}));

TEST(KWinScreenShotImage, TheBytesAreOwnedByTheImage) {
  // A stride of 28 bytes is exactly one RGB32 row; the bytes are zeroed after conversion to show
  // the image does not point into them.
  auto [results, bytes] = AsSent(Pattern(), kSize.width() * 4);
  const QImage image = KWinScreenShotImage(results, bytes);
  bytes.fill('\0');
  EXPECT_EQ(image.pixel(3, 1), Pattern().pixel(3, 1));
}

// What cannot be read as the picture described gives nothing rather than a wrong picture.
TEST(KWinScreenShotImage, RefusesWhatDoesNotDescribeAPicture) {
  // The stride has 4 bytes of padding (32 per row), so all 3 rows take 96 bytes. The last row only
  // needs 2 × 32 + 28 = 92 bytes, so 91 are refused and 92 accepted below. An invalid value passed
  // to changed removes the key.
  const auto [good, bytes] = AsSent(Pattern(), kSize.width() * 4 + 4);
  const auto changed = [&](const QString& key, const QVariant& value) {
    QVariantMap results = good;
    if (value.isValid()) {
      results[key] = value;
    } else {
      results.remove(key);
    }
    return results;
  };
  // A stride of 27 is below one 28-byte row, and a height of 4 needs 124 bytes where 96 were sent.
  const std::pair<const char*, QVariantMap> cases[] = {
      {"not raw", changed("type", "png")},
      {"no width", changed("width", {})},
      {"no height", changed("height", {})},
      {"no stride", changed("stride", {})},
      {"no format", changed("format", {})},
      {"zero width", changed("width", 0u)},
      {"stride shorter than a row", changed("stride", uint(kSize.width() * 4 - 1))},
      {"more rows than sent", changed("height", uint(kSize.height() + 1))},
      {"indexed pixels", changed("format", uint(QImage::Format_Indexed8))},
      {"bit-packed pixels", changed("format", uint(QImage::Format_Mono))},
      {"no such format", changed("format", uint(QImage::NImageFormats))},
  };
  for (const auto& [why, results] : cases) {
    EXPECT_TRUE(KWinScreenShotImage(results, bytes).isNull()) << why;
  }
  EXPECT_TRUE(KWinScreenShotImage(good, bytes.left(bytes.size() - 5)).isNull()) << "cut short";
  // The last row needs no padding after it.
  EXPECT_FALSE(KWinScreenShotImage(good, bytes.left(bytes.size() - 4)).isNull());
  // Older versions of the interface send no type.
  EXPECT_FALSE(KWinScreenShotImage(changed("type", {}), bytes).isNull());
}

}  // namespace
