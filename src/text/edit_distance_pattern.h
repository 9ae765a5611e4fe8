#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>

// Plain edit distance (as EditDistance) from one fixed text of up to 64 characters to many others,
// bit-parallel after Myers: one pass over the other text with a dozen word operations per
// character, instead of a row of the table per character. Both texts are compared narrowed to
// one byte per character (see Narrowed), so the distance is exact for Latin-1 texts and never
// more than the real one otherwise: a bound from below, as a filter needs.
class EditDistancePattern {
 public:
  static constexpr qsizetype kMaxLength = 64;

  // Each character as one byte; every character beyond Latin-1 becomes the same byte.
  static QByteArray Narrowed(const QString& text);

  // Nothing for a text longer than kMaxLength.
  static std::optional<EditDistancePattern> For(const QString& pattern);

  // The edit distance from the pattern to the narrowed `text` when it is at most `bound`;
  // otherwise some number above `bound` (the pass stops once the distance cannot come back).
  int DistanceWithin(QByteArrayView narrowedText, int bound) const;

 private:
  explicit EditDistancePattern(const QString& pattern);

  int length_ = 0;
  // Bit i is set where the pattern's byte i is the one looked up.
  std::array<quint64, 256> positions_{};
};
