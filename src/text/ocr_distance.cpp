#include "text/ocr_distance.h"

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

double SubstitutionCost(QChar a, QChar b) {
  if (a == b || a.toLower() == b.toLower()) return 0;
  return Family(a) == Family(b) ? kConfusionCost : kEditCost;
}

double IndelCost(QChar c) { return c == u' ' ? kSpaceCost : kEditCost; }

// "rn" read for "m" and the other way round.
bool IsRnForM(const QString& pair, qsizetype end, QChar single) {
  return end >= 2 && single.toLower() == u'm' && pair[end - 2].toLower() == u'r' &&
         pair[end - 1].toLower() == u'n';
}

}  // namespace

double OcrEditDistance(const QString& read, const QString& stored) {
  const qsizetype n = read.size();
  const qsizetype m = stored.size();
  // rows[i][j]: cost of turning the first i characters of `read` into the first j of `stored`;
  // three rows suffice because the rn/m step looks two back.
  std::vector<std::vector<double>> rows(3, std::vector<double>(m + 1, 0));
  auto row = [&rows](qsizetype i) -> std::vector<double>& { return rows[i % 3]; };
  for (qsizetype j = 1; j <= m; ++j) row(0)[j] = row(0)[j - 1] + IndelCost(stored[j - 1]);
  for (qsizetype i = 1; i <= n; ++i) {
    std::vector<double>& current = row(i);
    const std::vector<double>& previous = row(i - 1);
    current[0] = previous[0] + IndelCost(read[i - 1]);
    for (qsizetype j = 1; j <= m; ++j) {
      double best = previous[j - 1] + SubstitutionCost(read[i - 1], stored[j - 1]);
      best = std::min(best, previous[j] + IndelCost(read[i - 1]));
      best = std::min(best, current[j - 1] + IndelCost(stored[j - 1]));
      if (IsRnForM(read, i, stored[j - 1]))
        best = std::min(best, row(i - 2)[j - 1] + kConfusionCost);
      if (IsRnForM(stored, j, read[i - 1])) best = std::min(best, previous[j - 2] + kConfusionCost);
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
