/*
 * Checks that KeyValueFile parses settings text into entries and writes them back, together with
 * ReadLeadingInteger. Reading tolerates bad input: unreadable files and garbage lines yield no
 * entries rather than failing, and no entry after the first group line is read. Writing puts a
 * byte order mark and a line break first and keeps each key where it was first written.
 */
#include "settings/key_value_file.h"

#include <gtest/gtest.h>

#include <limits>

#include "settings/garbage.h"
#include "support/temp_work_dir.h"

namespace {

// The UTF-8 byte order mark.
constexpr char kBom[] = "\xEF\xBB\xBF";
// These defaults match no value a case reads from a file, so a missing key can be told apart from
// an empty value or 0.
const QString kMissing = "<default>";
constexpr qint64 kMissingInteger = -77;

struct ReadCase {
  const char* name;
  QByteArray content;
  const char* key;
  QString text;    // kMissing when the key is not found
  qint64 integer;  // kMissingInteger when the key is not found
};

// Lets gtest print a failing case by its name instead of its bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class KeyValueFileRead : public testing::TestWithParam<ReadCase> {};

TEST_P(KeyValueFileRead, FindsKeyAndValue) {
  const ReadCase& c = GetParam();
  const KeyValueFile file = KeyValueFile::Parse(c.content);
  EXPECT_EQ(file.ReadText(c.key, kMissing), c.text);
  EXPECT_EQ(file.ReadInteger(c.key, kMissingInteger), c.integer);
}

// Keys match ASCII letters case-insensitively after trimming, a line without an equals sign is a
// key with an empty value, and a group line counts even when indented. Text that is not valid
// UTF-8 is read as Latin-1 throughout, so even its valid pair becomes two characters.
INSTANTIATE_TEST_SUITE_P(
    Format, KeyValueFileRead,
    testing::Values(
        ReadCase{"LeadingBlanksUpperCaseNoSpaces", "  CONFIG_COMBO=3", "config_combo", "3", 3},
        ReadCase{"DigitsThenLetter", "config_combo = 2x", "config_combo", "2x", 2},
        ReadCase{"NoDigits", "config_combo = x", "config_combo", "x", 0},
        ReadCase{"KeyMissing", "monitor_combo = 1\r\n", "config_combo", kMissing, kMissingInteger},
        ReadCase{"CommentAndGroupFirst", "; note\r\n[more]\r\nconfig_combo = 4\r\n", "config_combo",
                 kMissing, kMissingInteger},
        ReadCase{"IndentedGroupLine", "a = 1\r\n\t [g]\r\nconfig_combo = 4", "config_combo",
                 kMissing, kMissingInteger},
        ReadCase{"CommentedOutEntry", "; config_combo = 5\r\nconfig_combo = 6", "config_combo", "6",
                 6},
        ReadCase{"EmptyValue", "deepl_key =", "deepl_key", "", 0},
        ReadCase{"NoEqualsSign", "  deepl_key  \r\n", "deepl_key", "", 0},
        ReadCase{"ValueKeepsInnerEqualsAndSemicolon", "\tkey \t= \t a = b ; c \t", "key",
                 "a = b ; c", 0},
        ReadCase{"KeyWithInnerSpace", "my key = -12", "my key", "-12", -12},
        ReadCase{"FirstEntryWins", "k = 1\r\nK = 2\r\nk = 3", "k", "1", 1},
        ReadCase{"CarriageReturnsOnly", "a = 1\rk = 2\rb = 3", "k", "2", 2},
        ReadCase{"LineFeedsAndEmptyLines", "\n\n\na = 1\n\n\nk = +7\n\n", "k", "+7", 7},
        ReadCase{"Latin1WithoutBom", "k = \xE8", "k", QString::fromUtf8("è"), 0},
        ReadCase{"Utf8WithBom", QByteArray(kBom) + "k = \xC3\xA8", "k", QString::fromUtf8("è"), 0},
        ReadCase{"Utf8WithoutBom", "k = \xC3\xA8 kl\xC3\xAD\xC4\x8D", "k",
                 QString::fromUtf8("è klíč"), 0},
        ReadCase{"InvalidUtf8IsLatin1", "k = \xC3\xA8\xE8", "k", QString::fromUtf8("Ã¨è"), 0},
        ReadCase{"OnlyAsciiLettersFoldCase", "\xC9 = 1", "\xC3\xA9", kMissing, kMissingInteger}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// Blanks come first, then an optional sign directly followed by ASCII digits. Reading stops at the
// first other character and saturates at the qint64 limits, so "9223372036854775808" gives the
// maximum and "0x10" gives 0, stopping at the x.
TEST(ReadLeadingInteger, ReadsSignAndDigitsAfterBlanks) {
  constexpr qint64 kMax = std::numeric_limits<qint64>::max();
  constexpr qint64 kMin = std::numeric_limits<qint64>::min();
  const struct {
    const char* text;
    qint64 value;
  } cases[] = {
      {"", 0},
      {"  42", 42},
      {"\t-3z", -3},
      {"+8", 8},
      {"- 3", 0},
      {"12 34", 12},
      {"0x10", 0},
      {"9223372036854775807", kMax},
      {"9223372036854775808", kMax},
      {"-9223372036854775808", kMin},
      {"-99999999999999999999", kMin},
      {"\xD9\xA3", 0},  // an Arabic-Indic digit is no decimal digit here
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadLeadingInteger(QString::fromUtf8(c.text)), c.value) << c.text;
  }
}

// A second write of a key changes its value but keeps its place, so a stays first with "again".
// Even an empty file serializes to the byte order mark and one line break.
TEST(KeyValueFileWrite, SerializesInFirstWrittenOrderWithLastValue) {
  KeyValueFile file;
  file.WriteInteger("a", -5);
  file.WriteText("b", QString::fromUtf8("è = č"));
  file.WriteText("c", "");
  file.WriteText("a", "again");
  EXPECT_EQ(file.Serialize(),
            QByteArray(kBom) + "\r\na = again\r\nb = \xC3\xA8 = \xC4\x8D\r\nc = \r\n");
  EXPECT_EQ(KeyValueFile().Serialize(), QByteArray(kBom) + "\r\n");
}

TEST(KeyValueFileWrite, ValuesNeverBreakTheirLine) {
  KeyValueFile file;
  // A value with line breaks is refused with false, yet kept with the breaks taken out, so the
  // would-be entry and group line stay inside one value.
  EXPECT_FALSE(file.WriteText("current_titles", "x\ncurrent_titles = evil\r\n[group]"));
  EXPECT_TRUE(file.WriteText("language", "cs"));
  EXPECT_EQ(file.Serialize(), QByteArray(kBom) +
                                  "\r\ncurrent_titles = xcurrent_titles = evil[group]\r\n"
                                  "language = cs\r\n");
}

TEST(KeyValueFileWrite, SaveAndLoadRoundTrip) {
  TempWorkDir work;
  KeyValueFile written;
  // Both qint64 limits, non-ASCII text with commas and an empty value come back unchanged through
  // a saved file.
  written.WriteInteger("min", std::numeric_limits<qint64>::min());
  written.WriteInteger("max", std::numeric_limits<qint64>::max());
  written.WriteText("czech", QString::fromUtf8("Červená 1, 2, 3"));
  written.WriteText("empty", "");
  ASSERT_TRUE(written.Save("data/kv.txt"));

  const KeyValueFile read = KeyValueFile::Load("data/kv.txt");
  EXPECT_EQ(read.ReadInteger("min", 0), std::numeric_limits<qint64>::min());
  EXPECT_EQ(read.ReadInteger("max", 0), std::numeric_limits<qint64>::max());
  EXPECT_EQ(read.ReadText("czech", ""), QString::fromUtf8("Červená 1, 2, 3"));
  EXPECT_EQ(read.ReadText("empty", kMissing), "");
}

TEST(KeyValueFileLoad, UnreadableFilesReadAsEmpty) {
  TempWorkDir work;
  work.WriteFile("data/folder/x", "");
  // Neither a missing file nor a folder gives any entry, so the default comes back.
  for (const QString& path : {QString("data/missing.txt"), QString("data/folder")}) {
    EXPECT_EQ(KeyValueFile::Load(path).ReadText("k", kMissing), kMissing) << path.toStdString();
  }
}

TEST(KeyValueFileLoad, GarbageLinesDoNotStopReading) {
  const QByteArray nulLine("\0\0=\0\r\n", 6);
  // A 4 MiB (4 << 20 bytes) line of noise and a line of NULs around an equals sign still let the
  // entry after them be read.
  const KeyValueFile file = KeyValueFile::Parse(GarbageLine(4 << 20) + "\n" + nulLine + "k = 2");
  EXPECT_EQ(file.ReadInteger("k", kMissingInteger), 2);
}

}  // namespace
