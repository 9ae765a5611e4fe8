/*
 * Compares EditDistancePattern with the plain EditDistance over 20000 random pattern and text
 * pairs from a fixed seed, and checks the longest pattern it accepts. Both sides are capped at the
 * bound, because beyond it only "more than the bound" is promised.
 */
#include "text/edit_distance_pattern.h"

#include <gtest/gtest.h>

#include <random>

#include "text/ocr_distance.h"

namespace {

// A small alphabet makes near texts common; with `beyondLatin1` it has two letters outside Latin-1.
QString RandomText(std::mt19937& random, int maxLength, bool beyondLatin1) {
  const QString kAlphabet =
      beyondLatin1 ? QStringLiteral("abcde rn.'čž") : QStringLiteral("abcde rn.'é");
  QString text;
  const int length = int(random() % (maxLength + 1));
  for (int i = 0; i < length; ++i) text.append(kAlphabet[random() % kAlphabet.size()]);
  return text;
}

// Exact for Latin-1 texts, never above the real distance for others.
TEST(EditDistancePattern, AgreesWithTheTableWithinTheBoundAndSaysWhenBeyondIt) {
  std::mt19937 random(11);
  for (int round = 0; round < 20000; ++round) {
    // Every third round draws from the alphabet with the two letters beyond Latin-1.
    const bool beyondLatin1 = round % 3 == 0;
    const QString pattern = RandomText(random, EditDistancePattern::kMaxLength, beyondLatin1);
    // Half the texts are the pattern with a few edits, the rest unrelated.
    QString text = pattern;
    if (round % 2 == 0 || text.isEmpty()) {
      text = RandomText(random, EditDistancePattern::kMaxLength + 10, beyondLatin1);
    } else {
      for (int edit = int(random() % 4); edit > 0 && !text.isEmpty(); --edit) {
        text.remove(qsizetype(random() % text.size()), 1);
      }
    }
    const int bound = int(random() % 8);
    const int expected = EditDistance(pattern, text);
    const int measured = EditDistancePattern::For(pattern)->DistanceWithin(
        EditDistancePattern::Narrowed(text), bound);
    const std::string texts = pattern.toStdString() + " / " + text.toStdString();
    if (beyondLatin1) {
      // Capping both sides at bound + 1 compares only what is promised: bound 3, expected 6 and
      // measured 5 pass, since min(5, 4) = 4 ≤ min(6, 4) = 4.
      ASSERT_LE(std::min(measured, bound + 1), std::min(expected, bound + 1)) << texts;
    } else if (expected <= bound) {
      ASSERT_EQ(measured, expected) << texts;
    } else {
      ASSERT_GT(measured, bound) << texts;
    }
  }
}

TEST(EditDistancePattern, TakesTextsUpToItsLength) {
  const QString longest(EditDistancePattern::kMaxLength, u'a');
  ASSERT_TRUE(EditDistancePattern::For(longest));
  // Against a run of a's the distance is the difference in length, 2 here. The empty pattern costs
  // one insertion per letter, 3 for "abc".
  EXPECT_EQ(EditDistancePattern::For(longest)->DistanceWithin(QByteArray(66, 'a'), 5), 2);
  EXPECT_EQ(EditDistancePattern::For(QString())->DistanceWithin("abc", 5), 3);
  EXPECT_FALSE(EditDistancePattern::For(longest + "a"));
}

}  // namespace
