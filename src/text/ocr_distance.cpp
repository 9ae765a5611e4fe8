#include "text/ocr_distance.h"

#include <QVarLengthArray>
#include <algorithm>
#include <vector>

namespace {

constexpr double kEditCost = 1.0;
constexpr double kConfusionCost = 0.25;
constexpr double kSpaceCost = 0.5;

// One character per family of characters the engine mixes up, after lower-casing.
QChar Family(QChar c) {
  c = c.toLower();
  switch (c.unicode()) {
    case u'i':
    case u'l':
    case u'1':
    case u'|':
      return u'l';
    case u'0':
      return u'o';
    case u'\u201C':
    case u'\u201D':
    case u'\u201E':
      return u'"';
    case u'\u2018':
    case u'\u2019':
    case u'`':
      return u'\'';
    default:
      return c;
  }
}

// A character as the comparison needs it, worked out once per text rather than once per cell.
struct Letter {
  QChar lower;
  QChar family;
  double indelCost;
};

QVarLengthArray<Letter, 128> Letters(const QString& text) {
  QVarLengthArray<Letter, 128> letters;
  letters.reserve(text.size());
  for (const QChar c : text) {
    letters.append({c.toLower(), Family(c), c == u' ' ? kSpaceCost : kEditCost});
  }
  return letters;
}

double SubstitutionCost(const Letter& a, const Letter& b) {
  if (a.lower == b.lower) return 0;
  return a.family == b.family ? kConfusionCost : kEditCost;
}

// "rn" ending at `end` in one text, read for an "m" in the other, or the other way round.
bool IsRnForM(const QVarLengthArray<Letter, 128>& pair, qsizetype end, const Letter& single) {
  return end >= 2 && single.lower == u'm' && pair[end - 2].lower == u'r' &&
         pair[end - 1].lower == u'n';
}

}  // namespace

double OcrEditDistance(const QString& readText, const QString& storedText) {
  const QVarLengthArray<Letter, 128> read = Letters(readText);
  const QVarLengthArray<Letter, 128> stored = Letters(storedText);
  const qsizetype n = read.size();
  const qsizetype m = stored.size();
  // Row i holds the cost of turning the first i characters of `read` into the first j of
  // `stored`; three rows suffice because the rn/m step looks two back.
  QVarLengthArray<double, 3 * 129> cells(3 * (m + 1), 0.0);
  auto row = [&cells, m](qsizetype i) { return cells.data() + (i % 3) * (m + 1); };
  for (qsizetype j = 1; j <= m; ++j) row(0)[j] = row(0)[j - 1] + stored[j - 1].indelCost;
  for (qsizetype i = 1; i <= n; ++i) {
    double* current = row(i);
    const double* previous = row(i - 1);
    const Letter& r = read[i - 1];
    current[0] = previous[0] + r.indelCost;
    for (qsizetype j = 1; j <= m; ++j) {
      const Letter& s = stored[j - 1];
      double best = previous[j - 1] + SubstitutionCost(r, s);
      best = std::min(best, previous[j] + r.indelCost);
      best = std::min(best, current[j - 1] + s.indelCost);
      if (IsRnForM(read, i, s)) best = std::min(best, row(i - 2)[j - 1] + kConfusionCost);
      if (IsRnForM(stored, j, r)) best = std::min(best, previous[j - 2] + kConfusionCost);
      current[j] = best;
    }
  }
  return row(n)[m];
}

QString FoldOcrConfusions(const QString& text) {
  QString folded;
  folded.reserve(text.size());
  for (const QChar c : text) {
    if (c == u' ') continue;
    const QChar family = Family(c);
    if (family == u'n' && !folded.isEmpty() && folded.back() == u'r') {
      folded.back() = u'm';
      continue;
    }
    folded.append(family);
  }
  return folded;
}

int EditDistance(const QString& a, const QString& b) {
  std::vector<int> previous(b.size() + 1);
  std::vector<int> current(b.size() + 1);
  for (qsizetype j = 0; j <= b.size(); ++j) previous[j] = int(j);
  for (qsizetype i = 1; i <= a.size(); ++i) {
    current[0] = int(i);
    for (qsizetype j = 1; j <= b.size(); ++j) {
      current[j] = std::min(
          {previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1), previous[j] + 1, current[j - 1] + 1});
    }
    std::swap(previous, current);
  }
  return previous[b.size()];
}
