#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include "commands.h"
#include "source_database.h"

namespace {

bool ReadSourceText(const QString& sourcePath, QString* text, QString* error) {
  QFile file(sourcePath);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("cannot read %1: %2").arg(sourcePath, file.errorString());
    return false;
  }
  QStringDecoder decoder(QStringDecoder::Utf8);
  *text = decoder(file.readAll());
  if (decoder.hasError()) {
    *error = QStringLiteral("%1 is not valid UTF-8").arg(sourcePath);
    return false;
  }
  return true;
}

bool BuildFile(const QString& path, const TranslationSource& source, QString* error) {
  if (!TranslationFile::Create(path, error)) return false;
  std::unique_ptr<TranslationFile> file = TranslationFile::Open(path, error);
  return file && WriteTranslationSource(*file, source, error);
}

}  // namespace

int RunImport(const QString& path, const QString& sourcePath, QTextStream& err) {
  QString error;
  QString text;
  if (QFileInfo::exists(path)) {
    error = QStringLiteral("%1 exists already").arg(path);
  } else if (ReadSourceText(sourcePath, &text, &error)) {
    const SourceParseResult parsed = ParseTranslationSource(text);
    if (!parsed.source) {
      error = QStringLiteral("%1: %2").arg(sourcePath, parsed.error);
    } else {
      // Built under another name and renamed at the end, so a failure never leaves a half file.
      const QString partPath = path + QStringLiteral(".part");
      QFile::remove(partPath);
      if (BuildFile(partPath, *parsed.source, &error) && QFile::rename(partPath, path)) return 0;
      if (error.isEmpty()) error = QStringLiteral("cannot rename %1 to %2").arg(partPath, path);
      QFile::remove(partPath);
    }
  }
  err << "varnolet-tr: " << error << Qt::endl;
  return 1;
}
