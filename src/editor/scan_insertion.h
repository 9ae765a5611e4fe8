#pragma once

#include <QString>
#include <functional>
#include <vector>

class TranslationFile;

// One recognised text of a scan; `mark` is 1 for a text of the second subtitle line.
struct ScanEntry {
  QString text;
  int mark = 0;
};

// " (rnd: N)": keeps a recorded sentence apart from an equal one already in the category.
QString DuplicateSuffix(int number);

// Inserts the entries in their order at the end of the category in one transaction: positions
// follow the category's largest, endings are stored apart, and a sentence the category already
// has (also from earlier in this batch) gets one suffix per equal line, numbered by `random`.
// A failing statement is reported through `onError` and the other entries are still inserted.
// Returns the number of lines inserted.
int InsertScannedLines(TranslationFile& file, qint64 category,
                       const std::vector<ScanEntry>& entries, const std::function<int()>& random,
                       const std::function<void(const QString&)>& onError);

// A uniform number from 0 to 10000 for the duplicate suffix.
int RandomSuffixNumber();
