#include "text/edit_distance_pattern.h"

namespace {

constexpr char kBeyondLatin1 = '\x1A';

}  // namespace

QByteArray EditDistancePattern::Narrowed(const QString& text) {
  QByteArray narrowed(text.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    narrowed[i] = c < 256 ? char(c) : kBeyondLatin1;
  }
  return narrowed;
}

std::optional<EditDistancePattern> EditDistancePattern::For(const QString& pattern) {
  if (pattern.size() > kMaxLength) return std::nullopt;
  return EditDistancePattern(pattern);
}

EditDistancePattern::EditDistancePattern(const QString& pattern) : length_(int(pattern.size())) {
  const QByteArray narrowed = Narrowed(pattern);
  for (int i = 0; i < length_; ++i) positions_[uchar(narrowed[i])] |= quint64(1) << i;
}

// The columns of the edit table are kept as bit vectors of its vertical steps (+1 in `plus`, -1
// in `minus`, 0 elsewhere); `score` follows the last row. The first row counts up from 0, so a
// +1 enters each column's horizontal steps from the top.
int EditDistancePattern::DistanceWithin(QByteArrayView narrowedText, int bound) const {
  const int textLength = int(narrowedText.size());
  if (length_ == 0) return textLength;
  const quint64 lastRow = quint64(1) << (length_ - 1);
  quint64 plus = length_ == kMaxLength ? ~quint64(0) : (lastRow << 1) - 1;
  quint64 minus = 0;
  int score = length_;
  for (int j = 0; j < textLength; ++j) {
    const quint64 equal = positions_[uchar(narrowedText[j])];
    const quint64 vertical = equal | minus;
    const quint64 diagonal = (((equal & plus) + plus) ^ plus) | equal;
    quint64 horizontalPlus = minus | ~(diagonal | plus);
    quint64 horizontalMinus = plus & diagonal;
    score += int((horizontalPlus & lastRow) != 0) - int((horizontalMinus & lastRow) != 0);
    // The rest of the text can lower the distance by at most one per character.
    if (score - (textLength - 1 - j) > bound) return bound + 1;
    horizontalPlus = (horizontalPlus << 1) | 1;
    horizontalMinus <<= 1;
    plus = horizontalMinus | ~(vertical | horizontalPlus);
    minus = horizontalPlus & vertical;
  }
  return score;
}
