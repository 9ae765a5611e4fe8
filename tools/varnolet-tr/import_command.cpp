/*
 * Builds a translation file from a UTF-8 text source. It refuses an existing target, decodes and
 * parses the text, prints the parser's warnings, then writes into a uniquely named part file
 * beside the target and renames that into place. Any failure leaves one message on err and exit
 * code 1.
 */
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QUuid>

#include "commands.h"
#include "open_file.h"
#include "source_database.h"

namespace {

bool ReadSourceText(const QString& sourcePath, QString* text, QString* error) {
  QFile file(sourcePath);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("cannot read %1: %2").arg(sourcePath, file.errorString());
    return false;
  }
  // The decoder records invalid byte sequences in hasError, so malformed input is rejected rather
  // than imported with replacement characters.
  QStringDecoder decoder(QStringDecoder::Utf8);
  *text = decoder(file.readAll());
  if (decoder.hasError()) {
    *error = QStringLiteral("%1 is not valid UTF-8").arg(sourcePath);
    return false;
  }
  return true;
}

QString PartPathFor(const QString& path) {
  QString partPath;
  // Draws a new random 32-hex-digit suffix until the name is unused.
  do {
    partPath = QStringLiteral("%1.%2.part").arg(path, QUuid::createUuid().toString(QUuid::Id128));
  } while (QFileInfo::exists(partPath));
  return partPath;
}

// The file object is local, so it is closed when this returns, before the caller renames the file.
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
    for (const QString& warning : parsed.warnings) {
      ToolError(err) << "warning: " << sourcePath << ": " << warning << Qt::endl;
    }
    if (!parsed.source) {
      error = QStringLiteral("%1: %2").arg(sourcePath, parsed.error);
    } else {
      // Built under a fresh name of our own and renamed at the end, so a failure never leaves a
      // half file and no file of the user's is ever touched.
      const QString partPath = PartPathFor(path);
      if (BuildFile(partPath, *parsed.source, &error) && QFile::rename(partPath, path)) return 0;
      // An empty error here means the build succeeded and only the rename failed.
      if (error.isEmpty()) error = QStringLiteral("cannot rename %1 to %2").arg(partPath, path);
      // The part file is removed whether the build or the rename failed.
      QFile::remove(partPath);
    }
  }
  ToolError(err) << error << Qt::endl;
  return 1;
}
