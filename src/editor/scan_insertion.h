#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

class TranslationFile;

// One recognised text of a scan; `mark` is 1 for a text of the second subtitle line.
struct ScanEntry {
  QString text;
  int mark = 0;
};

// " (rnd: N)": keeps a recorded sentence apart from an equal one already in the category.
QString DuplicateSuffix(int number);

// Inserts the entries in their order after the category's largest position, in one transaction:
// endings are stored apart, and a sentence the category already has (also from earlier in this
// batch) gets one suffix per equal line, numbered by `random`. All or nothing: at the first
// failing statement nothing is stored, no transaction stays open, nullopt is returned and
// file.lastError() tells why. Returns the number of lines inserted.
std::optional<int> InsertScannedLines(TranslationFile& file, qint64 category,
                                      const std::vector<ScanEntry>& entries,
                                      const std::function<int()>& random);

// A uniform number from 0 to 10000 for the duplicate suffix.
int RandomSuffixNumber();
