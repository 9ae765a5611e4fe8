#include "online/local_translations.h"

#include <QDir>

#include "translation/translation_file.h"

namespace {

constexpr char kExtension[] = ".tr";

LocalTranslation Describe(const QFileInfo& info, TranslationFile& file) {
  LocalTranslation local;
  local.row.local = true;
  const ReadResult<InfoRecord> records = file.TextRecords();
  if (!records.ok) {
    local.error = file.lastError();
    local.row.title = QStringLiteral("error: ") + info.fileName();
    return local;
  }
  local.row.name = info.fileName().chopped(static_cast<qsizetype>(sizeof(kExtension) - 1));
  // A file without a record is still listed, by its name.
  if (records.rows.empty()) return local;
  // Of several records the last one counts, as everywhere in the program.
  const InfoRecord& record = records.rows.back();
  local.row.title = record.title;
  local.row.language = record.language;
  local.row.author = record.author;
  local.row.version = record.version;
  local.row.note = record.note;
  local.row.url = record.url;
  return local;
}

}  // namespace

std::vector<LocalTranslation> ListLocalTranslations(const QString& folder) {
  std::vector<LocalTranslation> found;
  // By name, as Windows file systems list a folder, so the order is the same everywhere.
  const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.tr")}, QDir::Files,
                                                         QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& info : files) {
    if (info.size() <= 0) continue;
    QString error;
    const std::unique_ptr<TranslationFile> file =
        TranslationFile::OpenReadOnly(info.filePath(), &error);
    if (file) found.push_back(Describe(info, *file));
  }
  return found;
}
