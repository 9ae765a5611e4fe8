#include "translation/near_key_index.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "text/edit_distance_pattern.h"
#include "text/ocr_distance.h"

namespace {

constexpr int kCommonChapter = 0;
// Most misread lines lie within one or two edits of their key, and a search that far looks at
// few keys; only when it cannot decide is the whole allowed distance searched.
constexpr double kFirstRadius = 2.0;
// An edit of one character changes at most this many of a text's trigrams.
constexpr int kTrigramsPerEdit = 3;

// A bit for each trigram of the folded text, among 256. A trigram of one text whose bit the other
// lacks is surely missing from the other, so the bits one lacks count its missing trigrams from
// below.
NearKeyIndex::Signature TrigramSignature(const QString& folded) {
  NearKeyIndex::Signature signature{};
  for (qsizetype at = 0; at + 2 < folded.size(); ++at) {
    const quint64 trigram = (quint64(folded[at].unicode()) << 32) |
                            (quint64(folded[at + 1].unicode()) << 16) | folded[at + 2].unicode();
    const unsigned bit = unsigned((trigram * 0x9E3779B97F4A7C15ull) >> 56);
    signature[bit / 64] |= quint64(1) << (bit % 64);
  }
  return signature;
}

// Without a processor's own bit count instruction (not in the x86-64 baseline), std::popcount is
// a library call; this is a dozen instructions in line.
int BitCount(quint64 bits) {
  bits -= (bits >> 1) & 0x5555555555555555ull;
  bits = (bits & 0x3333333333333333ull) + ((bits >> 2) & 0x3333333333333333ull);
  bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return int((bits * 0x0101010101010101ull) >> 56);
}

// The trigram bits one text has and the other lacks, whichever text has more of them.
int BitsMissingFromEither(const NearKeyIndex::Signature& a, const NearKeyIndex::Signature& b) {
  int missingFromA = 0;
  int missingFromB = 0;
  for (size_t word = 0; word < a.size(); ++word) {
    missingFromA += BitCount(b[word] & ~a[word]);
    missingFromB += BitCount(a[word] & ~b[word]);
  }
  return std::max(missingFromA, missingFromB);
}

// How many "rn" the folding wrote as one "m": it drops the spaces and keeps every other
// character.
int RnMerges(const QString& text, const QString& folded) {
  return int(text.size() - text.count(u' ') - folded.size());
}

bool Holds(const std::vector<int>& chapters, int chapter) {
  return std::find(chapters.begin(), chapters.end(), chapter) != chapters.end();
}

}  // namespace

// One look for the key nearest to a read line, narrowed down in three steps of rising cost. A
// whole edit changes the folded form by one character, so its length by at most one, at most
// three of its trigrams and the plain edit distance of the folded forms by one; the cheap edits
// leave it alone. Only an "rn" that the folding wrote as "m" in one text and that an edit broke
// in the other ("rn" against "rxn": "m" against "rxn") costs up to two more folded edits. Each
// step therefore keeps every key within the radius.
//
// A key can change the answer only when it is nearer than the runner-up so far, so the radius
// shrinks as near keys are found.
struct NearKeyIndex::Search {
  Search(const QString& read, int chapter)
      : read(read),
        chapter(chapter),
        folded(FoldOcrConfusions(read)),
        signature(TrigramSignature(folded)),
        rnMerges(RnMerges(read, folded)),
        pattern(EditDistancePattern::For(folded)) {}

  // The most whole edits of a key that can still change the answer.
  int WholeEditsThatMatter(double radius) const {
    const int withinRadius = int(std::floor(radius));
    if (runnerUp > radius) return withinRadius;
    return std::min(withinRadius, int(std::ceil(runnerUp)) - 1);
  }

  void Measure(const Entry& entry) {
    const double distance = OcrEditDistance(read, entry.key);
    if (distance < best) {
      runnerUp = best;
      best = distance;
      nearest = &entry;
    } else if (distance < runnerUp) {
      runnerUp = distance;
    }
  }

  // Before a wider search measures them all again.
  void Forget() {
    best = runnerUp = std::numeric_limits<double>::infinity();
    nearest = nullptr;
  }

  const QString& read;
  const int chapter;
  const QString folded;
  const Signature signature;
  const int rnMerges;
  const std::optional<EditDistancePattern> pattern;
  double best = std::numeric_limits<double>::infinity();
  double runnerUp = best;
  const Entry* nearest = nullptr;
};

NearKeyIndex::NearKeyIndex(const std::vector<KeyInChapter>& keys) {
  QHash<QString, int> entryOfKey;
  for (const KeyInChapter& row : keys) {
    auto found = entryOfKey.constFind(row.key);
    int entry = 0;
    if (found != entryOfKey.constEnd()) {
      entry = *found;
      if (Holds(entries_[entry].chapters, row.chapter)) continue;
      entries_[entry].chapters.push_back(row.chapter);
    } else {
      entry = int(entries_.size());
      entryOfKey.insert(row.key, entry);
      const QString folded = FoldOcrConfusions(row.key);
      entries_.push_back({row.key, int(folded.size()), {row.chapter}});
      outlines_.push_back(
          {TrigramSignature(folded), RnMerges(row.key, folded), int(narrowedFolded_.size())});
      narrowedFolded_.append(EditDistancePattern::Narrowed(folded));
      mostRnMerges_ = std::max(mostRnMerges_, outlines_.back().rnMerges);
    }
    EntriesByLength& buckets = entriesByChapter_[row.chapter];
    const size_t length = size_t(entries_[entry].foldedLength);
    if (buckets.size() <= length) buckets.resize(length + 1);
    buckets[length].push_back(entry);
  }
}

void NearKeyIndex::SearchBuckets(Search* search, const EntriesByLength& buckets, double radius,
                                 bool skipTheChapters) const {
  const qsizetype length = search->folded.size();
  // Keys of the read line's length first: they tend to be the nearest, and shrink the radius.
  for (qsizetype lengthChange = 0;; ++lengthChange) {
    const int mostWholeEdits = search->WholeEditsThatMatter(radius);
    if (mostWholeEdits < 0 ||
        lengthChange > mostWholeEdits + 2 * (search->rnMerges + mostRnMerges_)) {
      return;
    }
    for (const qsizetype bucket : {length - lengthChange, length + lengthChange}) {
      if (bucket < 0 || size_t(bucket) >= buckets.size()) continue;
      for (const int entry : buckets[size_t(bucket)]) {
        const int wholeEdits = search->WholeEditsThatMatter(radius);
        const Outline& outline = outlines_[entry];
        if (wholeEdits < 0) return;
        const int foldedEdits = wholeEdits + 2 * (search->rnMerges + outline.rnMerges);
        if (lengthChange > foldedEdits ||
            BitsMissingFromEither(outline.signature, search->signature) >
                kTrigramsPerEdit * foldedEdits) {
          continue;
        }
        const Entry& candidate = entries_[entry];
        if (skipTheChapters && Holds(candidate.chapters, search->chapter)) continue;
        const QByteArrayView narrowed(narrowedFolded_.constData() + outline.narrowedAt, bucket);
        if (search->pattern &&
            search->pattern->DistanceWithin(narrowed, foldedEdits) > foldedEdits) {
          continue;
        }
        search->Measure(candidate);
      }
      if (lengthChange == 0) break;
    }
  }
}

// Measures every key within `radius` of the read line that is nearer than the runner-up, and
// some others.
void NearKeyIndex::SearchWithin(Search* search, double radius) const {
  const auto inChapter = entriesByChapter_.constFind(search->chapter);
  if (inChapter != entriesByChapter_.constEnd()) {
    SearchBuckets(search, *inChapter, radius, false);
  }
  if (search->chapter == kCommonChapter) return;
  const auto common = entriesByChapter_.constFind(kCommonChapter);
  // A key of both chapters was measured with the chapter's own.
  if (common != entriesByChapter_.constEnd()) SearchBuckets(search, *common, radius, true);
}

std::optional<QString> NearKeyIndex::Nearest(const QString& read, int chapter) const {
  const double limit = read.size() * kMaxDistanceShare;
  const double fullRadius = limit + kMinLeadOverRunnerUp;
  Search search(read, chapter);
  const double firstRadius = std::min(kFirstRadius, fullRadius);
  SearchWithin(&search, firstRadius);
  // Every key nearer than the nearest plus the lead was measured only if that lies within the
  // radius searched; otherwise the runner-up may be further out.
  if (search.best + kMinLeadOverRunnerUp > firstRadius && firstRadius < fullRadius) {
    search.Forget();
    SearchWithin(&search, fullRadius);
  }
  const double best = search.best;
  if (!search.nearest || best > limit || search.runnerUp - best < kMinLeadOverRunnerUp) {
    return std::nullopt;
  }
  return search.nearest->key;
}
