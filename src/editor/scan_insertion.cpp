/*
 * Turns recognised scan texts into stored lines of one category. DuplicateSuffix and
 * RandomSuffixNumber build the " (rnd: N)" tag that InsertScannedLines appends to a sentence once
 * per equal line the category already holds. InsertScannedLines opens a batch, stores each entry
 * at the next position after lastPosition and commits; each failing step is passed to onError and
 * the loop goes on.
 */
#include "editor/scan_insertion.h"

#include <QRandomGenerator>

#include "text/ocr_text.h"
#include "translation/translation_file.h"

namespace {

constexpr int kLargestSuffixNumber = 10000;

}  // namespace

QString DuplicateSuffix(int number) { return " (rnd: " + QString::number(number) + ")"; }

// bounded takes an exclusive limit, so 10001 gives 0 to 10000 inclusive.
int RandomSuffixNumber() { return QRandomGenerator::global()->bounded(kLargestSuffixNumber + 1); }

int InsertScannedLines(TranslationFile& file, qint64 category, int lastPosition,
                       const std::vector<ScanEntry>& entries, const std::function<int()>& random,
                       const std::function<void(const QString&)>& onError) {
  int position = lastPosition;
  int inserted = 0;
  if (!file.BeginBatch()) onError(file.lastError());
  for (const ScanEntry& entry : entries) {
    const int ending = DetectEnding(entry.text);
    const QString sentence = StripEnding(entry.text, ending);
    // Asked inside the open transaction, so a repeat within this batch counts as well.
    QString source = sentence;
    if (const std::optional<int> equal = file.CountLinesWithSource(sentence, category)) {
      // Example: two equal lines already stored give "Hi (rnd: 17) (rnd: 4032)"; when the count
      // cannot be read, the sentence is stored without suffix.
      for (int i = 0; i < *equal; ++i) source += DuplicateSuffix(random());
    } else {
      onError(file.lastError());
    }
    // The position advances before the insert, so a failed entry still uses up its position.
    ++position;
    if (file.InsertRecordedLine(source, ending, position, category, entry.mark) == 0) {
      onError(file.lastError());
      continue;
    }
    ++inserted;
  }
  if (!file.CommitBatch()) onError(file.lastError());
  return inserted;
}
