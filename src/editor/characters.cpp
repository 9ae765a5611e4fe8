/*
 * Passes character listing, adding and renaming to the translation file, reporting failures
 * through the editor context; the writes return false only after such a report, and callers refill
 * their lists on true.
 */
#include "editor/characters.h"

#include "editor/generated_name.h"

std::vector<CharacterRow> Characters::ListCharacters() {
  ReadResult<CharacterRow> characters = context_.file.CharactersByName();
  if (!characters.ok) context_.ReportDatabaseError();
  return std::move(characters.rows);
}

bool Characters::AddCharacter() {
  // An inserted rowid of 0 marks the failure.
  if (context_.file.InsertCharacter(GeneratedName(context_.texts.uiText(UiText::kNewName))) == 0) {
    context_.ReportDatabaseError();
    return false;
  }
  return true;
}

bool Characters::RenameCharacter(qint64 character, const QString& name) {
  if (character == 0) return true;
  if (!context_.file.RenameCharacter(character, name)) {
    context_.ReportDatabaseError();
    return false;
  }
  return true;
}
