#pragma once

#include <QString>

#include "translation/table_access.h"

// A character (table a).
struct CharacterRow {
  qint64 rowid = 0;
  QString name;
};

// The statements on table a, the characters who speak the lines.
class CharacterTable {
 public:
  explicit CharacterTable(Database& database) : database_(database) {}

  qint64 InsertCharacter(const QString& name);
  // In the order they were added.
  ReadResult<QString> CharacterNames();
  // By name, in the database's text order.
  ReadResult<CharacterRow> CharactersByName();
  bool RenameCharacter(qint64 rowid, const QString& name);

 private:
  Database& database_;
};
