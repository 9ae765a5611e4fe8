/*
 * Reads and writes "key = value" text. Parse decodes the bytes, splits them into lines on CR and
 * LF, and appends entries in file order. A hash of ASCII-folded keys records the index of each
 * key's first entry; Find, and through it both Read methods, look keys up there. WriteText
 * replaces an existing entry's value in place or appends a new entry, and Serialize writes the
 * entries back in their stored order. New entries are added only through Append, which keeps the
 * list and the hash in step.
 */
#include "settings/key_value_file.h"

#include <QStringDecoder>
#include <QStringView>
#include <limits>

#include "platform/file_util.h"

namespace {

constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";

// Only space and tab count as blanks; other whitespace stays part of keys and values.
bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }

// Keys match case-insensitively for the ASCII letters only, whatever the locale.
QString FoldAsciiCase(const QString& key) {
  QString folded = key;
  for (QChar& c : folded) {
    // Only A–Z are shifted down to a–z, so "Ä" and "ä" remain different keys.
    if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + ('a' - 'A'));
  }
  return folded;
}

QStringView TrimBlanks(QStringView text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  // A view of blanks only gives an empty view, since begin meets end.
  return text.sliced(begin, end - begin);
}

// Most editors write UTF-8 without the byte order mark; a Latin-1 text with letters beyond ASCII
// is almost never valid UTF-8, so validity tells the two apart.
QString DecodeFileText(const QByteArray& bytes) {
  // A file of exactly the three mark bytes decodes to an empty text.
  if (bytes.size() > 2 && bytes.startsWith(kUtf8Bom)) return QString::fromUtf8(bytes.sliced(3));
  // A Latin-1 file holding byte 0xE9 followed by ASCII is not valid UTF-8, so hasError sends it to
  // fromLatin1.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8(bytes);
  return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

bool BreaksLine(QChar c) { return c == u'\r' || c == u'\n'; }

}  // namespace

qint64 ReadLeadingInteger(const QString& text) {
  qsizetype i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
    negative = text[i] == u'-';
    ++i;
  }
  // Accumulated as a negative number, whose range holds the 64-bit minimum as well.
  constexpr qint64 kMin = std::numeric_limits<qint64>::min();
  qint64 negated = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    const int digit = text[i].unicode() - u'0';
    // The digit is refused when negated × 10 − digit would fall below kMin, and the value
    // saturates there. "12" goes 0 → −1 → −12, and "x" leaves 0.
    negated = negated < (kMin + digit) / 10 ? kMin : negated * 10 - digit;
  }
  if (negative) return negated;
  // kMin here means the digits reached 2^63 or more, which has no positive qint64, so the maximum
  // is returned. "+9223372036854775808" gives 9223372036854775807.
  return negated == kMin ? std::numeric_limits<qint64>::max() : -negated;
}

KeyValueFile KeyValueFile::Parse(const QByteArray& bytes) {
  KeyValueFile file;
  const QString text = DecodeFileText(bytes);
  // Splitting on LF and then on CR ends lines at CRLF, LF or a lone CR. The empty parts this makes
  // are skipped below.
  for (QStringView line : QStringView(text).tokenize(u'\n')) {
    for (QStringView part : line.tokenize(u'\r')) {
      qsizetype start = 0;
      while (start < part.size() && IsBlank(part[start])) ++start;
      const QStringView content = part.sliced(start);
      // Blank lines and lines starting with ';' are skipped.
      if (content.isEmpty() || content.front() == u';') continue;
      // Entries after a group line can never be selected, so reading stops there.
      if (content.front() == u'[') return file;
      // Only the first '=' splits, so "a = b=c" gives key "a" and value "b=c".
      const qsizetype equals = content.indexOf(u'=');
      if (equals < 0) {
        // A line without '=' becomes a key with an empty value, which ReadText then returns as
        // present.
        file.Append(TrimBlanks(content).toString(), QString());
      } else {
        file.Append(TrimBlanks(content.first(equals)).toString(),
                    TrimBlanks(content.sliced(equals + 1)).toString());
      }
    }
  }
  return file;
}

KeyValueFile KeyValueFile::Load(const QString& path) {
  const std::optional<QByteArray> bytes = ReadWholeFile(path);
  return bytes ? Parse(*bytes) : KeyValueFile();
}

QString KeyValueFile::ReadText(const QString& key, const QString& defaultValue) const {
  const Entry* entry = Find(key);
  // An empty value still counts as present, so the default is not used.
  return entry ? entry->value : defaultValue;
}

qint64 KeyValueFile::ReadInteger(const QString& key, qint64 defaultValue) const {
  const Entry* entry = Find(key);
  return entry ? ReadLeadingInteger(entry->value) : defaultValue;
}

bool KeyValueFile::WriteText(const QString& key, const QString& value) {
  QString oneLine = value;
  // Both CR and LF are removed, wherever they stand in the value.
  oneLine.removeIf(BreaksLine);
  // A key written again keeps the spelling of its first entry; only the value changes.
  const auto known = indexByFoldedKey_.constFind(FoldAsciiCase(key));
  if (known != indexByFoldedKey_.constEnd()) {
    entries_[*known].value = oneLine;
  } else {
    Append(key, oneLine);
  }
  // "a\r\nb" shrinks from 4 characters to "ab", so the result is false.
  return oneLine.size() == value.size();
}

void KeyValueFile::WriteInteger(const QString& key, qint64 value) {
  WriteText(key, QString::number(value));
}

QByteArray KeyValueFile::Serialize() const {
  // Parse strips the mark and skips the empty line again, so a saved file reads back to the same
  // entries.
  QByteArray bytes = QByteArray(kUtf8Bom) + "\r\n";
  for (const Entry& entry : entries_) {
    // The blanks around '=' are dropped again by Parse's trimming.
    bytes += entry.key.toUtf8() + " = " + entry.value.toUtf8() + "\r\n";
  }
  return bytes;
}

bool KeyValueFile::Save(const QString& path, bool ownerOnly) const {
  return WriteFileAtomically(path, Serialize(), ownerOnly);
}

const KeyValueFile::Entry* KeyValueFile::Find(const QString& key) const {
  const auto known = indexByFoldedKey_.constFind(FoldAsciiCase(key));
  // The pointer stays valid only until the next Append grows entries_.
  return known == indexByFoldedKey_.constEnd() ? nullptr : &entries_[*known];
}

void KeyValueFile::Append(const QString& key, const QString& value) {
  const QString folded = FoldAsciiCase(key);
  // A repeated key is ignored, so during Parse the first line of a key wins.
  if (indexByFoldedKey_.contains(folded)) return;
  // The index is the position the entry is about to take.
  indexByFoldedKey_.insert(folded, entries_.size());
  entries_.append({key, value});
}
