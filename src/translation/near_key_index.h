#pragma once

#include <QHash>
#include <QString>
#include <optional>
#include <vector>

// A stored line key and the chapter of a category that holds it.
struct KeyInChapter {
  QString key;
  int chapter = 0;
};

// The stored keys of a translation file, indexed so that the key nearest to a misread line is
// found without comparing against every line: by the trigrams of their folded form (see
// FoldOcrConfusions) and by length. Built once from the file's keys; build a new one when the
// lines change.
class NearKeyIndex {
 public:
  // At most this share of the key's length may differ, in OcrEditDistance, from what was read.
  static constexpr double kMaxDistanceShare = 0.15;
  // The runner-up must be at least one whole edit further away than the nearest key.
  static constexpr double kMinLeadOverRunnerUp = 1.0;

  explicit NearKeyIndex(const std::vector<KeyInChapter>& keys);

  // The key of a line of `chapter` or of the common chapter 0 that is near enough to `read`
  // and clearly nearer than every other such key; nothing when there is none, or two are
  // about as near.
  std::optional<QString> Nearest(const QString& read, int chapter) const;

 private:
  struct Entry {
    QString key;
    std::vector<int> chapters;
    qsizetype foldedLength = 0;
  };
  std::vector<int> Candidates(const QString& folded, double maxDistance) const;

  std::vector<Entry> entries_;
  QHash<quint64, std::vector<int>> entriesByTrigram_;
  std::vector<std::vector<int>> entriesByFoldedLength_;
};
