#pragma once

#include <vector>

#include "editor/editor_context.h"

// The statements behind the character controls; failures are reported here.
class Characters {
 public:
  explicit Characters(const EditorContext& context) : context_(context) {}

  // By name; the rows read so far when the query fails.
  std::vector<CharacterRow> ListCharacters();
  // A character with a generated name.
  bool AddCharacter();
  // Id 0 is the empty entry, "no character": there is nothing to rename.
  bool RenameCharacter(qint64 character, const QString& name);

 private:
  EditorContext context_;
};
