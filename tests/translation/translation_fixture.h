#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "translation/translation_file.h"

// Contents of a translation file built by a test. Categories and characters get the rowids
// 1, 2, 3, ... in the order listed; lines are inserted in the order listed, so a table can put
// its row order against its position order.
struct CategoryEntry {
  QString name;
  int chapter = 1;
};

struct LineEntry {
  QString source;  // as recognised; stored as its key with the ending index
  QString translation;
  std::optional<int> position;  // nullopt stores NULL, as for a line added blank
  qint64 category = 1;
  qint64 character = 0;  // 0: no speaker
};

struct FileContents {
  std::vector<CategoryEntry> categories;
  std::vector<QString> characters;
  std::vector<LineEntry> lines;
};

// Creates tr/<name>.tr below the working folder from the schema, fills it and opens it.
// Fails the current test (and returns null) when any step fails.
std::unique_ptr<TranslationFile> BuildTranslationFile(const QString& name,
                                                      const FileContents& contents);

// A small story used by the lookup tests: see its definition for the rows.
FileContents StoryFile();
