/*
 * Checks how LoadTranslationAssets turns the info record of a translation file into a
 * TranslationAssets value. A carried font is written to data/font.ttf and used at 19 points. A
 * record without a font falls back to Arial and deletes any font file left behind. The title joins
 * name and version with a space, and icon bytes decode as ICO or as another image format. It also
 * covers a dropped table, an empty table, blobs one byte over kMaxInfoBlobBytes, and which
 * numbered temporary fonts RemoveTemporaryFonts deletes; each fixture test gets a fresh work
 * directory and translation file and stores its record through StoreInfo before loading.
 */
#include "translation/translation_assets.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QScreen>
#include <memory>

#include "support/new_translation_file.h"
#include "support/temp_work_dir.h"
#include "translation/translation_file.h"

namespace {

// A font read off the host system; the carried-font test asserts it was read, so that test fails
// on a system without this file.
const QString kSystemFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

QByteArray ReadSystemFont() {
  QFile file(kSystemFontFile);
  // An unopenable file gives an empty array, which the caller's ASSERT_FALSE(isEmpty) turns into a
  // test failure rather than a record with no font.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Encodes a 16x16 single-colour image in `format` into memory; if the writer cannot write that
// format, the buffer and so the result stay empty.
QByteArray EncodedImage(const char* format) {
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(QColor(200, 30, 30));
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QImageWriter(&buffer, format).write(image);
  return buffer.data();
}

// 19 points in pixels at the primary screen's logical DPI, e.g. at 96 dpi 19 * 96 / 72 = 25.33,
// rounded to 25; this needs a running QGuiApplication with a primary screen.
int ExpectedPixelSize() {
  return qRound(19 * QGuiApplication::primaryScreen()->logicalDotsPerInch() / 72.0);
}

class TranslationAssetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test starts from a newly created translation file at the path PathFor gives for "test".
    file_ = NewTranslationFile(TranslationFile::PathFor("test"));
    ASSERT_TRUE(file_);
  }

  // ASSERT_TRUE in a void helper returns only from the helper, so a failed store is reported but
  // the calling test goes on.
  void StoreInfo(const InfoRecord& record) { ASSERT_TRUE(file_->UpdateInfo(record)); }

  TempWorkDir dir_;
  // Declared after dir_, so it is destroyed first and the file is closed before the work directory
  // goes away.
  std::unique_ptr<TranslationFile> file_;
};

TEST_F(TranslationAssetsTest, ACarriedFontIsExtractedAndUsedAtNineteenPoints) {
  const QByteArray font = ReadSystemFont();
  ASSERT_FALSE(font.isEmpty());
  InfoRecord record;
  record.font = font;
  record.fontName = "DejaVu Sans";
  StoreInfo(record);

  QString error;
  const TranslationAssets assets = LoadTranslationAssets(*file_, &error);
  ASSERT_TRUE(assets.loaded);
  // The font bytes must reach data/font.ttf unchanged.
  EXPECT_EQ(dir_.ReadFile("data/font.ttf"), font);
  // QFontInfo reports the family actually matched, so this passes only if the extracted font was
  // registered and chosen.
  EXPECT_EQ(QFontInfo(assets.font).family(), "DejaVu Sans");
  EXPECT_EQ(assets.font.pixelSize(), ExpectedPixelSize());
}

TEST_F(TranslationAssetsTest, WithoutACarriedFontArialIsUsedAndNoFontFileStays) {
  InfoRecord record;
  record.fontName = "DejaVu Sans";
  StoreInfo(record);
  // Left by the translation used before.
  dir_.WriteFile("data/font.ttf", "an older translation's font");

  QString error;
  const TranslationAssets assets = LoadTranslationAssets(*file_, &error);
  ASSERT_TRUE(assets.loaded);
  // A font name alone is not enough: without font bytes the family is Arial, not the stored name.
  EXPECT_EQ(assets.font.family(), "Arial");
  EXPECT_EQ(assets.font.pixelSize(), ExpectedPixelSize());
  // The font file left by the earlier translation must be deleted.
  EXPECT_FALSE(QFileInfo::exists("data/font.ttf"));
}

TEST_F(TranslationAssetsTest, TitleIsTheNameASpaceAndTheVersion) {
  struct Case {
    QString title, version, expected;
  };
  // Empty name and version still give the separating space: "" + " " + "" is " ".
  const Case cases[] = {{"Duzazuv", "1.3", "Duzazuv 1.3"}, {"", "", " "}};
  for (const Case& c : cases) {
    InfoRecord record;
    record.title = c.title;
    record.version = c.version;
    StoreInfo(record);
    QString error;
    EXPECT_EQ(LoadTranslationAssets(*file_, &error).title, c.expected);
  }
}

TEST_F(TranslationAssetsTest, IconBytesDecodeAsIconOrAnyImageFormat) {
  InfoRecord record;
  // Stored through the record, an ICO blob must come back as a non-null icon from the full load.
  record.icon = EncodedImage("ico");
  StoreInfo(record);
  QString error;
  EXPECT_FALSE(LoadTranslationAssets(*file_, &error).icon.isNull());

  // IconFromBytes also takes PNG; garbage and empty bytes give a null icon rather than failing.
  EXPECT_FALSE(IconFromBytes(EncodedImage("png")).isNull());
  EXPECT_TRUE(IconFromBytes("not an image").isNull());
  EXPECT_TRUE(IconFromBytes({}).isNull());
}

TEST_F(TranslationAssetsTest, AnUnreadableRecordLoadsNothingAndReportsTheEngineMessage) {
  // Dropping table i makes the read fail, so the engine's own "no such table" text must reach the
  // error string.
  ASSERT_TRUE(file_->database().Exec("DROP TABLE i"));
  QString error;
  const TranslationAssets assets = LoadTranslationAssets(*file_, &error);
  EXPECT_FALSE(assets.loaded);
  EXPECT_TRUE(assets.title.isEmpty());
  EXPECT_TRUE(assets.icon.isNull());
  EXPECT_TRUE(error.contains("no such table")) << error.toStdString();
}

TEST_F(TranslationAssetsTest, ATableWithoutARecordIsNoErrorAndLoadsDefaults) {
  // With the table present but empty, the result is loaded with no error, and the font is a
  // default QFont rather than the Arial used when a record has no font.
  ASSERT_TRUE(file_->database().Exec("DELETE FROM i"));
  QString error;
  const TranslationAssets assets = LoadTranslationAssets(*file_, &error);
  EXPECT_TRUE(assets.loaded);
  EXPECT_TRUE(error.isEmpty());
  EXPECT_TRUE(assets.title.isEmpty());
  EXPECT_TRUE(assets.icon.isNull());
  EXPECT_EQ(assets.font, QFont());
}

// A file copied in by hand may carry any size; the start must not load hundreds of megabytes.
TEST_F(TranslationAssetsTest, AnOversizeIconOrFontIsNotLoadedButNamed) {
  // ic holds the icon and f the font, as the checks on iconTooLarge and fontTooLarge below show;
  // each pass oversizes one of them.
  for (const char* column : {"ic", "f"}) {
    SCOPED_TRACE(column);
    InfoRecord record;
    record.title = "Hra";
    record.version = "2";
    record.icon = EncodedImage("PNG");
    record.font = ReadSystemFont();
    record.fontName = "DejaVu Sans";
    StoreInfo(record);
    ASSERT_TRUE(file_->database().Exec(
        QStringLiteral("UPDATE i SET %1 = zeroblob(%2)").arg(column).arg(kMaxInfoBlobBytes + 1)));
    // A null error pointer must be accepted.
    const TranslationAssets assets = LoadTranslationAssets(*file_, nullptr);
    EXPECT_TRUE(assets.loaded);
    EXPECT_EQ(assets.iconTooLarge, QString(column) == "ic");
    EXPECT_EQ(assets.fontTooLarge, QString(column) == "f");
    // In both passes the icon is null and the font is Arial, so one oversize blob keeps both blobs
    // from loading while the title is still built.
    EXPECT_TRUE(assets.icon.isNull());
    EXPECT_EQ(assets.font.family(), "Arial");
    EXPECT_EQ(assets.title, "Hra 2");
  }
}

TEST(RemoveTemporaryFontsTest, DeletesNumbersZeroToHundredOnly) {
  TempWorkDir dir;
  for (const char* name :
       {"data/font_tmp0.ttf", "data/font_tmp100.ttf", "data/font_tmp101.ttf", "data/font.ttf"}) {
    dir.WriteFile(name, "x");
  }
  RemoveTemporaryFonts();
  EXPECT_FALSE(QFileInfo::exists("data/font_tmp0.ttf"));
  EXPECT_FALSE(QFileInfo::exists("data/font_tmp100.ttf"));
  EXPECT_TRUE(QFileInfo::exists("data/font_tmp101.ttf"));
  EXPECT_TRUE(QFileInfo::exists("data/font.ttf"));
}

}  // namespace
