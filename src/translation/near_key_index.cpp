#include "translation/near_key_index.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "text/ocr_distance.h"

namespace {

constexpr int kCommonChapter = 0;

quint64 Trigram(const QString& folded, qsizetype at) {
  return (quint64(folded[at].unicode()) << 32) | (quint64(folded[at + 1].unicode()) << 16) |
         folded[at + 2].unicode();
}

std::vector<quint64> DistinctTrigrams(const QString& folded) {
  std::vector<quint64> trigrams;
  for (qsizetype at = 0; at + 2 < folded.size(); ++at) trigrams.push_back(Trigram(folded, at));
  std::sort(trigrams.begin(), trigrams.end());
  trigrams.erase(std::unique(trigrams.begin(), trigrams.end()), trigrams.end());
  return trigrams;
}

}  // namespace

NearKeyIndex::NearKeyIndex(const std::vector<KeyInChapter>& keys) {
  QHash<QString, int> entryOfKey;
  for (const KeyInChapter& row : keys) {
    auto found = entryOfKey.constFind(row.key);
    if (found != entryOfKey.constEnd()) {
      std::vector<int>& chapters = entries_[*found].chapters;
      if (std::find(chapters.begin(), chapters.end(), row.chapter) == chapters.end()) {
        chapters.push_back(row.chapter);
      }
      continue;
    }
    const int entry = int(entries_.size());
    entryOfKey.insert(row.key, entry);
    const QString folded = FoldOcrConfusions(row.key);
    entries_.push_back({row.key, {row.chapter}, folded.size()});
    for (const quint64 trigram : DistinctTrigrams(folded))
      entriesByTrigram_[trigram].push_back(entry);
    if (entriesByFoldedLength_.size() <= size_t(folded.size())) {
      entriesByFoldedLength_.resize(folded.size() + 1);
    }
    entriesByFoldedLength_[folded.size()].push_back(entry);
  }
}

// Every edit that costs a whole 1 changes the folded form by one character and at most three of
// its trigrams, while the cheap edits leave it alone. So a key within `maxDistance` has a folded
// length within that much and shares all but 3 * maxDistance of the read text's trigrams.
std::vector<int> NearKeyIndex::Candidates(const QString& folded, double maxDistance) const {
  const qsizetype slack = qsizetype(std::floor(maxDistance));
  const qsizetype shortest = std::max<qsizetype>(0, folded.size() - slack);
  const qsizetype longest = folded.size() + slack;
  const std::vector<quint64> trigrams = DistinctTrigrams(folded);
  const qsizetype needed = qsizetype(trigrams.size()) - 3 * slack;
  std::vector<int> candidates;
  if (needed <= 0) {
    for (qsizetype length = shortest;
         length <= longest && size_t(length) < entriesByFoldedLength_.size(); ++length) {
      const std::vector<int>& entries = entriesByFoldedLength_[length];
      candidates.insert(candidates.end(), entries.begin(), entries.end());
    }
    return candidates;
  }
  std::vector<int> shared(entries_.size(), 0);
  for (const quint64 trigram : trigrams) {
    const auto found = entriesByTrigram_.constFind(trigram);
    if (found == entriesByTrigram_.constEnd()) continue;
    for (const int entry : *found) {
      if (++shared[entry] != needed) continue;
      const qsizetype length = entries_[entry].foldedLength;
      if (length >= shortest && length <= longest) candidates.push_back(entry);
    }
  }
  return candidates;
}

std::optional<QString> NearKeyIndex::Nearest(const QString& read, int chapter) const {
  const double limit = read.size() * kMaxDistanceShare;
  const double maxDistance = limit + kMinLeadOverRunnerUp;
  double best = std::numeric_limits<double>::infinity();
  double runnerUp = best;
  const Entry* nearest = nullptr;
  for (const int candidate : Candidates(FoldOcrConfusions(read), maxDistance)) {
    const Entry& entry = entries_[candidate];
    const auto& chapters = entry.chapters;
    if (std::find(chapters.begin(), chapters.end(), chapter) == chapters.end() &&
        std::find(chapters.begin(), chapters.end(), kCommonChapter) == chapters.end()) {
      continue;
    }
    const double distance = OcrEditDistance(read, entry.key);
    if (distance < best) {
      runnerUp = best;
      best = distance;
      nearest = &entry;
    } else if (distance < runnerUp) {
      runnerUp = distance;
    }
  }
  if (!nearest || best > limit || runnerUp - best < kMinLeadOverRunnerUp) return std::nullopt;
  return nearest->key;
}
