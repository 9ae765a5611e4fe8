/*
 * Holds the UI texts in a fixed array indexed by key minus kFirstKey. The array starts with the
 * built-in texts, which a language file can replace. The file also fills numbered placeholders.
 */
#include "settings/language_table.h"

#include "platform/file_util.h"
#include "settings/key_value_file.h"

LanguageTable::LanguageTable() {
  // Key 1 lands at index 0.
  for (int key = kFirstKey; key <= kLastKey; ++key) texts_[key - kFirstKey] = BuiltInUiText(key);
}

QString LanguageTable::FilePath(const QString& languageCode) {
  // A code that would lead out of data/lang reads no file: the built-in texts stay.
  if (!IsPlainName(languageCode)) return {};
  return "data/lang/language_" + languageCode + ".txt";
}

void LanguageTable::Load(const QString& path) {
  const KeyValueFile file = KeyValueFile::Load(path);
  for (int key = kFirstKey; key <= kLastKey; ++key) {
    // Keys are looked up as their decimal strings such as "12". A key missing from the file falls
    // back to its built-in text, even after an earlier Load.
    texts_[key - kFirstKey] = file.ReadText(QString::number(key), BuiltInUiText(key));
  }
}

QString LanguageTable::uiText(UiText text) const {
  const int key = static_cast<int>(text);
  if (key < kFirstKey || key > kLastKey) return {};
  return texts_[key - kFirstKey];
}

QString FillPlaceholders(const QString& text, const QStringList& values) {
  QString filled;
  filled.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    // Past the end the QChar() has digitValue −1, so a trailing '%' is copied as it is.
    const QChar next = i + 1 < text.size() ? text.at(i + 1) : QChar();
    const int number = next.digitValue();
    // Only one digit is read: with twelve values, "%12" becomes the first value followed by "2".
    if (text.at(i) == u'%' && number >= 1 && number <= values.size()) {
      filled += values.at(number - 1);
      ++i;
    } else {
      filled += text.at(i);
    }
  }
  return filled;
}
