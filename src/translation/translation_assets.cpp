#include "translation/translation_assets.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include "platform/file_util.h"
#include "translation/translation_file.h"

namespace {

const QString kFontPath = QStringLiteral("data/font.ttf");
constexpr int kLastTemporaryFont = 100;
constexpr qreal kFallbackDpi = 96;

qreal ScreenDpi() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->logicalDotsPerInch() : kFallbackDpi;
}

QFont FontFromBytes(const QByteArray& bytes, const QString& family) {
  if (bytes.isEmpty()) {
    // An earlier translation's font must not stay behind as if it were this one's.
    RemoveFileIfPresent(kFontPath);
    return TranslationFont("Arial");
  }
  // When the file cannot be written, whatever an earlier run left there is used.
  WriteFileAtomically(kFontPath, bytes);
  // A file that holds no font is no error: the face name then falls back to a substitute.
  AddPrivateFont(kFontPath);
  return TranslationFont(family);
}

}  // namespace

QFont TranslationFont(const QString& family) {
  QFont font(family);
  font.setPixelSize(qRound(kTranslationFontPoints * ScreenDpi() / 72.0));
  font.setWeight(QFont::Normal);
  font.setStyle(QFont::StyleNormal);
  return font;
}

bool AddPrivateFont(const QString& path) { return QFontDatabase::addApplicationFont(path) >= 0; }

QIcon IconFromBytes(const QByteArray& bytes) {
  QImage image;
  if (!image.loadFromData(bytes, "ICO") && !image.loadFromData(bytes)) return QIcon();
  return QIcon(QPixmap::fromImage(image));
}

TranslationAssets LoadTranslationAssets(TranslationFile& file, QString* error) {
  TranslationAssets assets;
  const std::optional<InfoBlobSizes> sizes = file.LargestInfoBlobs();
  if (!sizes) {
    if (error) *error = file.lastError();
    return assets;
  }
  assets.iconTooLarge = sizes->icon > kMaxInfoBlobBytes;
  assets.fontTooLarge = sizes->font > kMaxInfoBlobBytes;
  // Loading a huge blob would hold the start for seconds and take its size in memory twice.
  const ReadResult<InfoRecord> records =
      assets.iconTooLarge || assets.fontTooLarge ? file.TextRecords() : file.AssetRecords();
  if (!records.ok) {
    if (error) *error = file.lastError();
    return assets;
  }
  // The table holds one record; should there be more, the last one wins as it would on screen.
  for (const InfoRecord& record : records.rows) {
    if (!record.icon.isEmpty()) assets.icon = IconFromBytes(record.icon);
    assets.font = FontFromBytes(record.font, record.fontName);
    assets.title = TranslationTitle(record);
  }
  assets.loaded = true;
  return assets;
}

QString TranslationTitle(const InfoRecord& record) { return record.title + " " + record.version; }

QString TemporaryFontPath(int counter) {
  return QStringLiteral("data/font_tmp%1.ttf").arg(counter);
}

void RemoveTemporaryFonts() {
  for (int n = 0; n <= kLastTemporaryFont; ++n) RemoveFileIfPresent(TemporaryFontPath(n));
}
