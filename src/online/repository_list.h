#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

// A repository list larger than this is refused: a real one holds a few hundred short lines.
inline constexpr qint64 kMaxRepositoryListBytes = 1024 * 1024;
inline constexpr int kMaxTranslationNameLength = 100;

// One row of the repository browser: a published translation file or one on this computer.
struct TranslationRow {
  QString title, language, author, version, note;
  // File name without the final ".tr".
  QString name;
  QString url;
  bool local = false;
};

// The entries of a repository list: UTF-8, one entry per line (lines end at LF, CR LF or CR),
// fields title|language|author|name|url. Missing fields are empty, further fields are ignored,
// an empty line is an entry with empty fields; a line ending at the end of the list does not
// begin another entry.
std::vector<TranslationRow> ParseRepositoryList(const QByteArray& list);

// Whether a name from a repository list can be the name of a file in tr/: not empty, at most
// 100 characters, no folder separators, drive colon or "..", no control characters or
// undecodable bytes, and not starting with a dot.
bool IsSafeTranslationName(const QString& name);
