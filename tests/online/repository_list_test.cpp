/*
 * Checks how ParseRepositoryList turns pipe-separated text into TranslationRow entries, and which
 * names IsSafeTranslationName accepts. ExpectRows compares the five parsed fields of each row with
 * a Fields entry, and it also requires every row to be non-local and to have no version or note.
 */
#include "online/repository_list.h"

#include <gtest/gtest.h>

#include "support/qt_printers.h"

namespace {

struct Fields {
  QString title, language, author, name, url;
};

// Sizes are compared with ASSERT first, so the loop never indexes past the shorter list.
void ExpectRows(const std::vector<TranslationRow>& rows, const std::vector<Fields>& expected) {
  ASSERT_EQ(rows.size(), expected.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i].title, expected[i].title);
    EXPECT_EQ(rows[i].language, expected[i].language);
    EXPECT_EQ(rows[i].author, expected[i].author);
    EXPECT_EQ(rows[i].name, expected[i].name);
    EXPECT_EQ(rows[i].url, expected[i].url);
    EXPECT_FALSE(rows[i].local);
    EXPECT_TRUE(rows[i].version.isEmpty() && rows[i].note.isEmpty());
  }
}

TEST(RepositoryListTest, EveryLineIsAnEntryWhateverItsLineEnd) {
  // The bare CR after b.tr ends its line, so the CRLF after it forms an empty line that still
  // gives an all-empty row, while the final LF adds no row. Fields after the fifth, here extra and
  // more, are dropped.
  ExpectRows(ParseRepositoryList("A|cs|Ann|a|http://x/a.tr\r\n"
                                 "B|en|Bob|b|http://x/b.tr\r"
                                 "\r\n"
                                 "C|de|Cy|c|http://x/c.tr|extra|more\n"),
             {{"A", "cs", "Ann", "a", "http://x/a.tr"},
              {"B", "en", "Bob", "b", "http://x/b.tr"},
              {},
              {"C", "de", "Cy", "c", "http://x/c.tr"}});
}

TEST(RepositoryListTest, MissingFieldsAreEmptyAndTheLastLineNeedsNoLineEnd) {
  ExpectRows(ParseRepositoryList("Short|cs\nNo url|cs|Ann|n"),
             {{"Short", "cs", "", "", ""}, {"No url", "cs", "Ann", "n", ""}});
  // Unlike an empty line inside the text, empty input gives no row at all.
  EXPECT_TRUE(ParseRepositoryList("").empty());
}

TEST(RepositoryListTest, TextIsUtf8AndBrokenBytesStayVisibleAsReplacements) {
  const auto rows = ParseRepositoryList("Příliš žluťoučký|cs|A|n|u\nBad \xff\xfe|cs|A|n|u\n");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].title, QString::fromUtf8("Příliš žluťoučký"));
  EXPECT_TRUE(rows[1].title.startsWith("Bad "));
  EXPECT_TRUE(rows[1].title.contains(QChar::ReplacementCharacter));
}

TEST(RepositoryListTest, OnlyPlainShortNamesAreSafeFileNames) {
  struct Case {
    QString name;
    bool safe;
  };
  // Spaces, hyphens, underscores, non-ASCII letters, an inner single dot and exactly 100
  // characters pass. A name is refused for any of these: 101 characters, being empty, two dots in
  // a row, a slash of either kind, a colon, a leading dot, a control character including DEL, or
  // the replacement character left by bad UTF-8.
  const Case cases[] = {
      {"mass-effect_cz 2", true},
      {QString::fromUtf8("Příliš"), true},
      {"a.tr", true},
      {QString(100, 'n'), true},
      {QString(101, 'n'), false},
      {"", false},
      {"../x", false},
      {"..", false},
      {"a..b", false},
      {"a/b", false},
      {"a\\b", false},
      {"C:x", false},
      {".hidden", false},
      {QStringLiteral("a\nb"), false},
      {QStringLiteral("a\tb"), false},
      {QString("a") + QChar(0x7f), false},
      {QString::fromUtf8("bad\xff"), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsSafeTranslationName(c.name), c.safe) << c.name.toStdString();
}

}  // namespace
