/*
 * Runs the statements on table a, whose single column holds a character's name and whose rowid
 * identifies the character.
 */
#include "translation/character_table.h"

qint64 CharacterTable::InsertCharacter(const QString& name) {
  return InsertAndGetRowid(
      database_, database_.Prepare(QStringLiteral("INSERT INTO a (a) VALUES (?)")).Bind(1, name));
}

ReadResult<QString> CharacterTable::CharacterNames() {
  Statement statement = database_.Prepare(QStringLiteral("SELECT a FROM a ORDER BY rowid"));
  return ReadRows<QString>(statement, FirstText);
}

ReadResult<CharacterRow> CharacterTable::CharactersByName() {
  // Sorted by name with rowids kept, so an entry chosen from this list can be renamed by rowid.
  Statement statement = database_.Prepare(QStringLiteral("SELECT rowid,a FROM a ORDER BY a"));
  return ReadRows<CharacterRow>(statement, [](const Statement& row) -> CharacterRow {
    return {row.Int64(0), row.Text(1)};
  });
}

bool CharacterTable::RenameCharacter(qint64 rowid, const QString& name) {
  return database_.Prepare(QStringLiteral("UPDATE a SET a=? WHERE rowid=?"))
      .Bind(1, name)
      .Bind(2, rowid)
      .Run();
}
