/*
 * Prints a translation file's information records and its per-table row counts, opening the file
 * read-only. A read failure in either step reports the file's last error and returns 1, possibly
 * after the records are already printed.
 */
#include "commands.h"
#include "open_file.h"

namespace {

// Icon and font are binary blobs, so only their byte counts are printed.
void PrintRecord(const InfoRecord& record, QTextStream& out) {
  out << "title: " << record.title << '\n'
      << "author: " << record.author << '\n'
      << "note: " << record.note << '\n'
      << "info: " << record.info << '\n'
      << "font name: " << record.fontName << '\n'
      << "language: " << record.language << '\n'
      << "version: " << record.version << '\n'
      << "url: " << record.url << '\n'
      << "icon: " << record.icon.size() << " bytes\n"
      << "font: " << record.font.size() << " bytes\n";
}

}  // namespace

int RunInfo(const QString& path, QTextStream& out, QTextStream& err) {
  std::unique_ptr<TranslationFile> file = OpenOrReport(path, err, /*readOnly=*/true);
  if (!file) return 1;
  const ReadResult<InfoRecord> records = file->InfoRecords();
  if (!records.ok) {
    ToolError(err) << "cannot read " << path << ": " << file->lastError() << Qt::endl;
    return 1;
  }
  // With no record a notice is printed; several records are each printed in turn.
  if (records.rows.empty()) out << "no information record\n";
  for (const InfoRecord& record : records.rows) PrintRecord(record, out);
  // Counts are read after the records are printed, so a failure here still returns 1 with the
  // records already on out.
  const std::optional<TableCounts> counts = file->CountRows();
  if (!counts) {
    ToolError(err) << "cannot read " << path << ": " << file->lastError() << Qt::endl;
    return 1;
  }
  out << "lines: " << counts->lines << '\n'
      << "categories: " << counts->categories << '\n'
      << "characters: " << counts->characters << '\n'
      << "configurations: " << counts->configs << Qt::endl;
  return 0;
}
