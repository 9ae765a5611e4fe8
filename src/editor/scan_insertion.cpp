#include "editor/scan_insertion.h"

#include <QRandomGenerator>

#include "text/ocr_text.h"
#include "translation/translation_file.h"

namespace {

constexpr int kLargestSuffixNumber = 10000;

// The statements of one insertion; false at the first failure, with the transaction still open.
bool InsertInOpenBatch(TranslationFile& file, qint64 category,
                       const std::vector<ScanEntry>& entries, const std::function<int()>& random) {
  const std::optional<int> largest = file.LargestPosition(category);
  if (!largest) return false;
  int position = *largest;
  for (const ScanEntry& entry : entries) {
    const int ending = DetectEnding(entry.text);
    const QString sentence = StripEnding(entry.text, ending);
    // Asked inside the open transaction, so a repeat within this batch counts as well.
    const std::optional<int> equal = file.CountLinesWithSource(sentence, category);
    if (!equal) return false;
    QString source = sentence;
    for (int i = 0; i < *equal; ++i) source += DuplicateSuffix(random());
    if (file.InsertRecordedLine(source, ending, ++position, category, entry.mark) == 0) {
      return false;
    }
  }
  return true;
}

}  // namespace

QString DuplicateSuffix(int number) { return " (rnd: " + QString::number(number) + ")"; }

int RandomSuffixNumber() { return QRandomGenerator::global()->bounded(kLargestSuffixNumber + 1); }

std::optional<int> InsertScannedLines(TranslationFile& file, qint64 category,
                                      const std::vector<ScanEntry>& entries,
                                      const std::function<int()>& random) {
  if (!file.BeginBatch()) return std::nullopt;
  if (!InsertInOpenBatch(file, category, entries, random)) {
    file.RollBackBatch();
    return std::nullopt;
  }
  if (!file.CommitBatch()) return std::nullopt;
  return static_cast<int>(entries.size());
}
