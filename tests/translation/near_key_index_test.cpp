#include "translation/near_key_index.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <set>

#include "text/ocr_distance.h"

namespace {

// The rule the index stands for, by measuring every key of the chapter and the common chapter.
std::optional<QString> NearestByMeasuringAll(const std::vector<KeyInChapter>& keys,
                                             const QString& read, int chapter) {
  std::set<QString> inReach;
  for (const KeyInChapter& row : keys) {
    if (row.chapter == chapter || row.chapter == 0) inReach.insert(row.key);
  }
  double best = std::numeric_limits<double>::infinity();
  double runnerUp = best;
  QString nearest;
  for (const QString& key : inReach) {
    const double distance = OcrEditDistance(read, key);
    if (distance < best) {
      runnerUp = best;
      best = distance;
      nearest = key;
    } else if (distance < runnerUp) {
      runnerUp = distance;
    }
  }
  if (nearest.isNull() || best > read.size() * NearKeyIndex::kMaxDistanceShare ||
      runnerUp - best < NearKeyIndex::kMinLeadOverRunnerUp) {
    return std::nullopt;
  }
  return nearest;
}

template <size_t N>
QString Pick(const char* const (&words)[N], std::mt19937& random) {
  return QString::fromUtf8(words[random() % N]);
}

// Lines built from few words, so that many keys lie a word or a letter apart.
QString GeneratedLine(std::mt19937& random) {
  static const char* const kShort[] = {"Yes.", "No.", "Yet.", "Now.", "Go!", "Wait...", "Why?"};
  static const char* const kSubjects[] = {"I", "We", "The guard", "Nobody", "Anna", "Tom"};
  static const char* const kVerbs[] = {"saw", "lost", "took", "hid", "found", "sold"};
  static const char* const kObjects[] = {"the key",  "the map",    "a boat",   "the ring",
                                         "10 coins", "100 coins",  "the mill", "the hill",
                                         "the corn", "the corner", "a worm",   "the morning"};
  static const char* const kEndings[] = {".", "!", "?", " again.", " here."};
  if (random() % 6 == 0) return Pick(kShort, random);
  return QStringLiteral("%1 %2 %3%4")
      .arg(Pick(kSubjects, random), Pick(kVerbs, random), Pick(kObjects, random),
           Pick(kEndings, random));
}

// A few edits of any kind: look-alikes, case, lost or extra letters and spaces.
QString Misread(QString line, std::mt19937& random) {
  static const QString kLetters = QStringLiteral("aeiolI10O sthkwrnm.'");
  for (int edit = 1 + int(random() % 3); edit > 0 && !line.isEmpty(); --edit) {
    const qsizetype at = qsizetype(random() % line.size());
    switch (random() % 4) {
      case 0:
        line[at] = kLetters[random() % kLetters.size()];
        break;
      case 1:
        line.remove(at, 1);
        break;
      case 2:
        line.insert(at, kLetters[random() % kLetters.size()]);
        break;
      default:
        line[at] = line[at].isUpper() ? line[at].toLower() : line[at].toUpper();
    }
  }
  return line;
}

// The index looks at a few keys only; it must answer as if it had measured them all.
TEST(NearKeyIndex, AnswersAsMeasuringEveryKeyWould) {
  std::mt19937 random(5);
  std::vector<KeyInChapter> keys;
  for (int i = 0; i < 1500; ++i) keys.push_back({GeneratedLine(random), int(random() % 4)});
  const NearKeyIndex index(keys);
  int found = 0;
  for (int i = 0; i < 4000; ++i) {
    const QString read =
        i % 5 == 0 ? GeneratedLine(random) : Misread(keys[random() % keys.size()].key, random);
    const int chapter = int(random() % 4);
    const std::optional<QString> expected = NearestByMeasuringAll(keys, read, chapter);
    ASSERT_EQ(index.Nearest(read, chapter), expected)
        << qPrintable(read) << " in chapter " << chapter;
    if (expected) ++found;
  }
  // The table above is only worth something when both answers are common.
  EXPECT_GT(found, 1000);
  EXPECT_LT(found, 3500);
}

}  // namespace
