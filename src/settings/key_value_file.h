#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// Integer reading rule of text fields: optional blanks, optional sign, decimal digits up to the
// first other character; no digits give 0. Values beyond the 64-bit range stop at its limits.
qint64 ReadLeadingInteger(const QString& text);

// The "key = value" text format of the settings and language files. Reading tolerates anything:
// unusable lines are skipped, and keys are found ASCII-case-insensitively, first entry winning.
class KeyValueFile {
 public:
  // A file with the UTF-8 byte order mark, or without it but valid UTF-8, is UTF-8; any other is
  // read byte by byte as Latin-1.
  static KeyValueFile Parse(const QByteArray& bytes);
  // A missing or unreadable file reads as an empty one.
  static KeyValueFile Load(const QString& path);

  // The value when the key exists, even when it is empty; otherwise the default.
  QString ReadText(const QString& key, const QString& defaultValue) const;
  // The default only when the key is missing; a present value is read by ReadLeadingInteger.
  qint64 ReadInteger(const QString& key, qint64 defaultValue) const;

  // A key written again keeps its first place and takes the new value. Line breaks would start
  // new entries, so they are dropped from the value; false when there were any.
  bool WriteText(const QString& key, const QString& value);
  void WriteInteger(const QString& key, qint64 value);

  // UTF-8 byte order mark, an empty first line, then one "key = value" line per key (CRLF ends).
  QByteArray Serialize() const;
  // Writes through a temporary file; false when the file could not be written.
  bool Save(const QString& path, bool ownerOnly = false) const;

 private:
  struct Entry {
    QString key;
    QString value;
  };

  const Entry* Find(const QString& key) const;
  // Adds an entry unless its key is already known, so the first entry of a key is the one found.
  void Append(const QString& key, const QString& value);

  QList<Entry> entries_;
  QHash<QString, qsizetype> indexByFoldedKey_;
};
