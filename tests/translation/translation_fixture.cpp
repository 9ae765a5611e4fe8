/*
 * Builds translation files for tests from a FileContents description, and defines the story data
 * shared by the lookup and tool tests. BuildTranslationFile creates the file, opens it, then
 * inserts categories, characters and lines in that order. Categories and characters therefore get
 * rowids in list order, which the category and character numbers of the line entries rely on.
 */
#include "translation/translation_fixture.h"

#include <gtest/gtest.h>

std::unique_ptr<TranslationFile> BuildTranslationFile(const QString& name,
                                                      const FileContents& contents) {
  const QString path = TranslationFile::PathFor(name);
  QString error;
  // Failures are reported with ADD_FAILURE and a null return, because gtest's ASSERT macros can
  // only return from void functions.
  if (!TranslationFile::Create(path, &error)) {
    ADD_FAILURE() << error.toStdString();
    return nullptr;
  }
  std::unique_ptr<TranslationFile> file = TranslationFile::Open(path, &error);
  if (!file) {
    ADD_FAILURE() << error.toStdString();
    return nullptr;
  }
  for (const CategoryEntry& category : contents.categories) {
    EXPECT_GT(file->InsertCategory(category.name, category.chapter), 0);
  }
  for (const QString& character : contents.characters)
    EXPECT_GT(file->InsertCharacter(character), 0);
  for (const LineEntry& line : contents.lines) {
    // A missing position is first inserted as 0, because InsertLine takes a plain int. The UPDATE
    // below then replaces it with NULL.
    const qint64 rowid = file->InsertLine(line.source, line.translation, line.position.value_or(0),
                                          line.category, line.character);
    EXPECT_GT(rowid, 0) << file->lastError().toStdString();
    if (!line.position) {
      EXPECT_TRUE(file->database()
                      .Prepare(QStringLiteral("UPDATE t SET p=NULL WHERE rowid=?"))
                      .Bind(1, rowid)
                      .Run());
    }
  }
  return file;
}

// Category rowids: 1 Intro, 2 Forest, 3 Village (chapter 1), 4 Everywhere (chapter 0),
// 5 Epilogue (chapter 2). Characters: 1 Jana, 2 Petr. Repeated lines are inserted against
// their position order, so that only an ORDER BY, never the row order, can pick the right one.
FileContents StoryFile() {
  // Each line gives source, translation, position, category rowid and character rowid. Category 99
  // matches no category row, and "Silent" has an empty translation.
  return {{{"Intro", 1}, {"Forest", 1}, {"Village", 1}, {"Everywhere", 0}, {"Epilogue", 2}},
          {"Jana", "Petr"},
          {
              {"Yes.", "Ano (20)", 20, 1, 1},
              {"Yes.", "Ano (5)", 5, 1, 2},
              {"Where is it?", "Kde to je?", 7, 1, 0},
              {"Blank", "Prázdná (4)", 4, 1, 0},
              {"Come here.", "Pojď sem.", 3, 2, 1},
              {"Stop!", "Stůj! (2)", 2, 2, 2},
              {"Stop!", "Stůj! (blank)", std::nullopt, 2, 0},
              {"Blank", "Prázdná (blank)", std::nullopt, 2, 0},
              {"Right.", "Dobře (5)", 5, 3, 0},
              {"Right.", "Dobře (20)", 20, 3, 0},
              {"Silent", "", 4, 3, 1},
              {"Don't go.", "Nechoď.", 1, 3, 2},
              {"Hello", "Ahoj", 1, 4, 2},
              {"Bye", "Čau (a)", 2, 4, 0},
              {"Bye", "Čau (b)", 1, 4, 1},
              {"Lost line", "Ztraceno", 0, 99, 1},
              {"The end.", "Konec.", 1, 5, 1},
          }};
}
