/*
 * Normalises one line of OCR output and splits off its sentence ending, so recognised and stored
 * lines compare by the same key. NormaliseOcrText trims spaces, removes form feeds and semicolons,
 * deletes double spaces and cuts stray tails; DetectEnding and StripEnding work through
 * EndingTable indices, and LineKey combines them.
 */
#include "text/ocr_text.h"

#include <algorithm>

// Index 0 is no ending; stored indices refer to this order, so reordering changes what they mean.
const std::array<QString, 8> EndingTable = {
    QString(),           QStringLiteral("."), QStringLiteral("..."), QStringLiteral(","),
    QStringLiteral(":"), QStringLiteral(";"), QStringLiteral("?"),   QStringLiteral("!")};

namespace {

constexpr QChar kSpace = u' ';
constexpr int kEllipsisIndex = 2;

// Only U+0020 counts: tabs and line breaks are kept.
QString TrimSpaces(const QString& text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && text[begin] == kSpace) ++begin;
  while (end > begin && text[end - 1] == kSpace) --end;
  return text.mid(begin, end - begin);
}

// Each pair is deleted outright, so two spaces join the words around them.
QString RemoveSpacePairs(const QString& text) {
  QString result;
  result.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == kSpace && i + 1 < text.size() && text[i + 1] == kSpace) {
      // The second space is skipped too: "a   b" loses the first pair, keeps the third space and
      // gives "a b".
      ++i;
      continue;
    }
    result.append(text[i]);
  }
  return result;
}

QString DropLast(const QString& text, qsizetype count) {
  return text.left(std::max<qsizetype>(0, text.size() - count));
}

}  // namespace

QString NormaliseOcrText(const QString& raw) {
  if (raw.isEmpty()) return {};
  QString text = TrimSpaces(raw);
  text.remove(QChar(u'\f'));
  // Because semicolons go here, normalised text never ends in ';'.
  text.remove(QChar(u';'));
  text = RemoveSpacePairs(text);
  // "Wait.." becomes "Wait", while "Wait..." is kept.
  if (text.endsWith(QStringLiteral("..")) && !text.endsWith(QStringLiteral("..."))) {
    text = DropLast(text, 2);
  }
  text = TrimSpaces(text);
  // The engine often splits a lone character off before a final mark ("No I."): drop both.
  if (text.size() >= 4 && text[text.size() - 3] == kSpace) {
    const QChar last = text.back();
    if (last == u'.' || last == u',' || last == u':') text = DropLast(text, 2);
  }
  return TrimSpaces(text);
}

int DetectEnding(const QString& text) {
  // The ellipsis is tested first, since the loop below would otherwise take its last dot as index
  // 1.
  if (text.endsWith(EndingTable[kEllipsisIndex])) return kEllipsisIndex;
  if (text.isEmpty()) return 0;
  for (int index = 1; index < int(EndingTable.size()); ++index) {
    if (index != kEllipsisIndex && text.back() == EndingTable[index].front()) return index;
  }
  return 0;
}

QString StripEnding(const QString& text, int endingIndex) {
  if (endingIndex == 0) return text;
  // The ellipsis is three characters; every other nonzero ending is one.
  return DropLast(text, endingIndex == kEllipsisIndex ? 3 : 1);
}

QString LineKey(const QString& text) { return StripEnding(text, DetectEnding(text)); }

QString PrefixSpeaker(const QString& text, const QString& speakerName) {
  if (text.isEmpty()) return {};
  if (speakerName.isEmpty()) return text;
  return speakerName + QStringLiteral(": ") + text;
}
