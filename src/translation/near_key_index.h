#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <array>
#include <optional>
#include <vector>

// A stored line key and the chapter of a category that holds it.
struct KeyInChapter {
  QString key;
  int chapter = 0;
};

// The stored keys of a translation file, arranged so that the key nearest to a misread line is
// found without measuring the distance to every line: by chapter and by the length of their
// folded form (see FoldOcrConfusions), each with a bit signature of its folded trigrams. Built
// once from the file's keys; build a new one when the lines change.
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

  using Signature = std::array<quint64, 4>;

 private:
  struct Entry {
    QString key;
    int foldedLength = 0;
    std::vector<int> chapters;
  };
  struct Search;
  // Entries by the length of their folded form.
  using EntriesByLength = std::vector<std::vector<int>>;

  void SearchWithin(Search* search, double radius) const;
  void SearchBuckets(Search* search, const EntriesByLength& buckets, double radius,
                     bool skipTheChapters) const;

  // What is read of every entry of a length looked at, parallel to entries_: the trigram
  // signature, how many "rn" its folded form merged, and where narrowedFolded_ holds that form.
  struct Outline {
    Signature signature;
    int rnMerges = 0;
    int narrowedAt = 0;
  };

  std::vector<Entry> entries_;
  std::vector<Outline> outlines_;
  int mostRnMerges_ = 0;
  // The folded forms of all entries, one byte per character (see EditDistancePattern::Narrowed).
  QByteArray narrowedFolded_;
  QHash<int, EntriesByLength> entriesByChapter_;
};
