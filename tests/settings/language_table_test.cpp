/*
 * Tests LanguageTable and FillPlaceholders. Each test compares a table against BuiltInUiText over
 * the key range, before and after loading a language file written into a TempWorkDir or taken from
 * the source tree. The cases cover which keys a file replaces, the encoding used when a file has
 * no byte order mark, and files that cannot be used. For the shipped English file, they also check
 * coverage and placeholders. TextOf and ChangedKeys turn a key number into the table's text and
 * collect the keys whose text moved away from the built-in one.
 */
#include "settings/language_table.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <set>

#include "settings/garbage.h"
#include "support/temp_work_dir.h"

namespace {

// The UTF-8 byte order mark, which marks a language file as UTF-8 text.
constexpr char kBom[] = "\xEF\xBB\xBF";

// The text of a language file's key, as a file number.
QString TextOf(const LanguageTable& table, int key) {
  return table.uiText(static_cast<UiText>(key));
}

// Keys whose text differs from the built-in one after loading `table`.
std::set<int> ChangedKeys(const LanguageTable& table) {
  std::set<int> changed;
  for (int key = LanguageTable::kFirstKey; key <= LanguageTable::kLastKey; ++key) {
    // Counts a key as changed even when the file gave it an empty text, since that still differs
    // from a non-empty built-in one.
    if (TextOf(table, key) != BuiltInUiText(key)) changed.insert(key);
  }
  return changed;
}

TEST(LanguageTable, StartsWithBuiltInTexts) {
  const LanguageTable table;
  for (int key = LanguageTable::kFirstKey; key <= LanguageTable::kLastKey; ++key) {
    EXPECT_EQ(TextOf(table, key), BuiltInUiText(key)) << key;
  }
  // Keys just below and just above the range, and one far outside it, must give empty text rather
  // than fail.
  for (int key : {LanguageTable::kFirstKey - 1, LanguageTable::kLastKey + 1, 1000}) {
    EXPECT_EQ(TextOf(table, key), "") << key;
  }
}

TEST(LanguageTable, FileReplacesOnlyItsKeys) {
  TempWorkDir work;
  work.WriteFile(
      "data/lang/language_cs.txt",
      QByteArray(kBom) + "\r\n41 = Error\r\n25 =\r\n41 = Later\r\n[g]\r\n42 = Hidden\r\n");
  LanguageTable table;
  table.Load(LanguageTable::FilePath("cs"));
  EXPECT_EQ(table.uiText(UiText::kErrorTitle), "Error");
  EXPECT_EQ(table.uiText(UiText::kChapterLabel), "");
  EXPECT_EQ(ChangedKeys(table), (std::set<int>{25, 41}));
}

TEST(LanguageTable, FileWithoutBomIsReadAsLatin1) {
  TempWorkDir work;
  // "Chyba č" saved in the Central European code page, where č is byte E8.
  work.WriteFile("data/lang/language_xx.txt", "41 = Chyba \xE8");
  LanguageTable table;
  table.Load(LanguageTable::FilePath("xx"));
  // With no byte order mark, each byte is read as Latin-1, so E8 becomes è and not č.
  EXPECT_EQ(table.uiText(UiText::kErrorTitle), QString::fromUtf8("Chyba è"));
}

TEST(LanguageTable, UnusableFilesGiveDefaults) {
  TempWorkDir work;
  // A single line of 1 MiB of garbage, and a path that is a folder because a file was written
  // inside it; "missing" has no file at all.
  work.WriteFile("data/lang/language_bin.txt", GarbageLine(1 << 20));
  work.WriteFile("data/lang/language_dir.txt/x", "");
  for (const char* code : {"missing", "bin", "dir"}) {
    LanguageTable table;
    table.Load(LanguageTable::FilePath(code));
    EXPECT_TRUE(ChangedKeys(table).empty()) << code;
  }
}

TEST(LanguageTable, EnglishFileTranslatesEveryText) {
  const QString path = SourceDir() + "/data/lang/language_en.txt";
  LanguageTable table;
  table.Load(path);
  // Texts that read the same in both languages.
  const std::set<int> neutral = {23, 24, 33, 80};
  int translated = 0;
  for (int key = LanguageTable::kFirstKey; key <= LanguageTable::kLastKey; ++key) {
    // Keys without a built-in text are neither checked nor counted, so 191 is the number of keys
    // that have one.
    if (BuiltInUiText(key).isEmpty()) continue;
    ++translated;
    EXPECT_FALSE(TextOf(table, key).isEmpty()) << key;
    if (!neutral.count(key)) {
      EXPECT_NE(TextOf(table, key), BuiltInUiText(key)) << key;
    }
  }
  EXPECT_EQ(translated, 191);
}

// A translated text must take the same values as the Czech one, or a box loses a file name.
TEST(LanguageTable, EnglishTextsKeepThePlaceholders) {
  LanguageTable table;
  table.Load(SourceDir() + "/data/lang/language_en.txt");
  // Matches %1 to %9; a multiset keeps counts, so a text that repeats or drops one placeholder
  // fails, while order does not matter.
  static const QRegularExpression placeholder("%[1-9]");
  const auto placeholders = [](const QString& text) {
    std::multiset<QString> found;
    for (const auto& match : placeholder.globalMatch(text)) found.insert(match.captured());
    return found;
  };
  for (int key = LanguageTable::kFirstKey; key <= LanguageTable::kLastKey; ++key) {
    EXPECT_EQ(placeholders(TextOf(table, key)), placeholders(BuiltInUiText(key))) << key;
  }
}

TEST(LanguageTable, PlaceholdersAreFilledInOnePass) {
  const struct {
    QString text;
    QStringList values;
    QString filled;
  } cases[] = {
      {"%1: %2", {"a%2", "b"}, "a%2: b"},
      {"%2 before %1", {"x", "y"}, "y before x"},
      {"%1 and %3", {"x"}, "x and %3"},
      {"100% sure: %1", {"x"}, "100% sure: x"},
  };
  // One pass means a value holding "%2" is not filled in again, placeholders may come in any
  // order, one without a value stays as written, and a % not followed by a digit is left alone.
  for (const auto& c : cases) {
    EXPECT_EQ(FillPlaceholders(c.text, c.values), c.filled) << c.text.toStdString();
  }
}

}  // namespace
