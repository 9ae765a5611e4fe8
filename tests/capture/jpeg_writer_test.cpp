#include "platform/jpeg_writer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>

#include "support/qt_printers.h"
#include "support/temp_work_dir.h"

namespace {

// Offset of the first marker `code` (0xFF, code) in a JPEG stream, -1 when absent.
qsizetype MarkerAt(const QByteArray& jpeg, unsigned char code) {
  return jpeg.indexOf(QByteArray("\xff") + static_cast<char>(code));
}

TEST(WriteJpeg, WritesABaselineJfifFileWithTheLibraryDefaults) {
  TempWorkDir work;
  QImage image(2090, 100, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter(&image).fillRect(100, 20, 500, 60, Qt::black);
  ASSERT_TRUE(WriteJpeg(image, "data/resized1.jpg"));

  const QByteArray jpeg = work.ReadFile("data/resized1.jpg");
  ASSERT_TRUE(jpeg.startsWith("\xff\xd8\xff\xe0"));
  EXPECT_EQ(jpeg.mid(6, 5), QByteArray("JFIF", 5));
  EXPECT_EQ(MarkerAt(jpeg, 0xc2), -1);  // not progressive
  const qsizetype frame = MarkerAt(jpeg, 0xc0);
  ASSERT_NE(frame, -1);                                           // baseline
  EXPECT_EQ(static_cast<unsigned char>(jpeg[frame + 9]), 3);      // components
  EXPECT_EQ(static_cast<unsigned char>(jpeg[frame + 11]), 0x22);  // luminance sampled 2 x 2

  const QImage decoded("data/resized1.jpg");
  ASSERT_EQ(decoded.size(), QSize(2090, 100));
  EXPECT_LT(qGray(decoded.pixel(300, 50)), 10);
  EXPECT_GT(qGray(decoded.pixel(1500, 50)), 245);
  EXPECT_EQ(QDir("data").entryList(QDir::Files), QStringList{"resized1.jpg"});  // no temp left
}

// A failed encode also frees what the encoder held (the sanitizer build checks for leaks).
TEST(WriteJpeg, FailsWithoutImageOrFolderAndKeepsTheOldFile) {
  TempWorkDir work;
  QImage image(20, 10, QImage::Format_RGB32);
  image.fill(Qt::white);
  EXPECT_FALSE(WriteJpeg(image, "missing/folder/line.jpg"));
  work.WriteFile("data/resized2.jpg", "old");
  EXPECT_FALSE(WriteJpeg(QImage(), "data/resized2.jpg"));
  QImage tooWide(70000, 2, QImage::Format_RGB32);  // JPEG allows at most 65500 pixels
  tooWide.fill(Qt::white);
  EXPECT_FALSE(WriteJpeg(tooWide, "data/resized2.jpg"));
  EXPECT_EQ(work.ReadFile("data/resized2.jpg"), QByteArray("old"));
}

}  // namespace
