/*
 * Tests the text form of translation files. A source in normal form and a loosely written one with
 * the same content must both import and export back to exactly the normal form. Stored lines keep
 * their English text without its sentence ending, plus an ending index and a 0-based position.
 * Malformed sources must fail, naming the line, and leave neither the target file nor its .part
 * file behind. Repeated English lines are kept with a warning, and import refuses existing targets
 * and missing sources. Each test works in its own TempWorkDir through the Import and Export
 * helpers, which write source.txt and capture the commands' output.
 */
#include "translation_source.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTextStream>

#include "commands.h"
#include "support/temp_work_dir.h"
#include "tool_run.h"
#include "translation/translation_file.h"

namespace {

// A source in normal form: every kind of item, an empty speaker, an untranslated line, a
// two-row translation, a quote, and English lines with and without sentence endings.
const char kNormalSource[] = R"(title = Story
author = Jana
version = 2.1
language = cs
note = A note
about = About | text = with marks
url = https://example.org/story.tr

[config 1280x720]
t1y = 598
t2i = 21
th = 21
w = 1280
h = 720
p = 478
twi = 933
the = 42
rl1 = 13
rl2 = 17
rl3 = 21
align = left
rows = 2
ink = #ffd600
settle_ms = 120

[config 1920x1080]
t1y = 896
t2i = 31
th = 31
w = 1920
h = 1080
p = -5
twi = 1400
the = 62
rl1 = 12
rl2 = 15
rl3 = 18
row_spacing = 52
ink = dark
name_box_above = 60

[characters]
Strážný
Mara

[chapter 0]

[category Common]
| Thank you. | Děkuji.

[chapter 1]

[category Gate]
Strážný | Yes... | Ano...
Mara | What? | Cože?
| It's late | Je pozdě
Mara | Not translated yet. |

[category Mill]
Strážný | Yes. | Jo.\nTo jsem já.

[chapter 2]

[category Empty]
)";

// The same content as an author might write it: comments, blank lines, loose blanks, a repeated
// chapter heading, configurations out of name order, info and style keys in another order, a
// style key with its default value and a colour in capitals.
const char kLooseSource[] =
    "\xEF\xBB\xBF# The story\r\n"
    "author=Jana\r\n"
    "title =   Story\n"
    "version = 2.1\nlanguage = cs\nnote = A note\n"
    "about = About | text = with marks\n"
    "url = https://example.org/story.tr\n"
    "[config 1920x1080]\n"
    "name_box_above = 60\nrl3 = 18\nrl2 = 15\nrl1 = 12\nthe = 62\ntwi = 1400\np = -5\n"
    "ink=dark\nh = 1080\nw = 1920\nth = 31\nalign = centre\nt2i = 31\nt1y = 896\n"
    "row_spacing = 52\n"
    "  [config 1280x720]  \n"
    "settle_ms = 120\nink = #FFD600\nrows = 2\nalign = left\n"
    "t1y = 598\nt2i = 21\nth = 21\nw = 1280\nh = 720\np = 478\n"
    "twi = 933\nthe = 42\nrl1 = 13\nrl2 = 17\nrl3 = 21\n"
    "[characters]\n  Strážný\nMara\n\n"
    "[chapter 0]\n[category Common]\n|Thank you.|Děkuji.\n"
    "[chapter 1]\n[category Gate]\n"
    "  Strážný  |  Yes...  |  Ano...  \n"
    "Mara | What? | Cože?\n"
    "# a comment between lines\n"
    "| It's late | Je pozdě\n"
    "Mara | Not translated yet. |\n"
    "[chapter 1]\n[category Mill]\n"
    "Strážný | Yes. | Jo.\\nTo jsem já.\n"
    "[chapter 2]\n[category Empty]\n";

// Both sources import into the same work folder under different names, so neither refuses the
// other.
TEST(TranslationSourceImport, ExportGivesTheNormalFormBack) {
  TempWorkDir work;
  const struct {
    const char* name;
    const char* source;
  } cases[] = {{"normal", kNormalSource}, {"loose", kLooseSource}};
  for (const auto& c : cases) {
    const QString path = QStringLiteral("tr/%1.tr").arg(c.name);
    const ToolRun imported = Import(path, c.source);
    ASSERT_EQ(imported.exitCode, 0) << c.name << ": " << imported.err.toStdString();
    const ToolRun exported = Export(path);
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    // The loose source must normalise fully: 1280x720 is exported before 1920x1080, "#FFD600" in
    // lower case, the repeated [chapter 1] heading merged into one, and "align = centre", which
    // the loose source sets for 1920x1080, left out of the export.
    EXPECT_EQ(exported.out, QString::fromUtf8(kNormalSource)) << c.name;
  }
}

TEST(TranslationSourceImport, StoresKeysWithoutEndingsAndPositionsInOrder) {
  TempWorkDir work;
  ASSERT_EQ(Import("tr/story.tr", kNormalSource).exitCode, 0);
  QString error;
  auto file = TranslationFile::Open("tr/story.tr", &error);
  ASSERT_TRUE(file) << error.toStdString();
  Statement lines = file->database().Prepare(
      "SELECT t.so,t.e,t.ta,t.p,ca.ca,ca.k,a.a FROM t JOIN ca ON ca.rowid=t.c "
      "LEFT JOIN a ON a.rowid=t.a WHERE ca.ca='Gate' ORDER BY t.p");
  const struct {
    QString key;
    int ending;
    QString translation;
    QString speaker;
  } expected[] = {{"Yes", 2, "Ano...", "Strážný"},
                  {"What", 6, "Cože?", "Mara"},
                  {"It's late", 0, "Je pozdě", ""},
                  {"Not translated yet", 1, "", "Mara"}};
  for (int position = 0; position < 4; ++position) {
    ASSERT_TRUE(lines.Next());
    EXPECT_EQ(lines.Text(0), expected[position].key);
    EXPECT_EQ(lines.Int(1), expected[position].ending);
    EXPECT_EQ(lines.Text(2), expected[position].translation);
    EXPECT_EQ(lines.Int(3), position);
    // Column 5 is the category's chapter, 1 for Gate.
    EXPECT_EQ(lines.Int(5), 1);
    // The LEFT JOIN gives an empty speaker as an empty text rather than dropping the line.
    EXPECT_EQ(lines.Text(6), expected[position].speaker);
  }
  // Exactly four lines, so no blank or extra row was stored.
  EXPECT_FALSE(lines.Next());
  // The row break stays the two characters backslash and "n".
  Statement mill = file->database().Prepare("SELECT ta FROM t WHERE so='Yes' AND e=1");
  ASSERT_TRUE(mill.Next());
  EXPECT_EQ(mill.Text(0), QStringLiteral("Jo.\\nTo jsem já."));
}

TEST(TranslationSourceImport, MalformedSourcesFailWithTheLineAndLeaveNoFile) {
  const struct {
    const char* source;
    const char* message;  // expected in the error, after the line number
  } cases[] = {
      {"title = A\ncolour = red\n", "line 2: unknown information key \"colour\""},
      {"title = A\ntitle = B\n", "line 2: \"title\" again"},
      {"just words\n", "line 1: expected \"key = value\""},
      {"[config A]\nt1y = 1\n[characters]\n", "line 1: configuration \"A\" lacks t2i, th, w"},
      {"[config A]\nt1y = 1\n", "line 1: configuration \"A\" lacks"},
      {"[config A]\nt1y = ten\n", "line 2: \"t1y\" must be an integer"},
      {"[config A]\nt1y = 1\nt1y = 2\n", "line 3: \"t1y\" again"},
      {"[config A]\nzoom = 1\n", "line 2: unknown configuration value \"zoom\""},
      {"[config]\n", "line 1: a configuration needs a name"},
      {"[config A]\nrows = 5\n", "line 2: \"rows\" must be a whole number from 1 to 4, not \"5\""},
      {"[config A]\nalign = middle\n", "line 2: \"align\" must be centre, left or right"},
      {"[config A]\nink = #ffd60\n",
       "line 2: \"ink\" must be subtitle, light, dark or a colour as #rrggbb, not \"#ffd60\""},
      {"[config A]\nsettle_ms = -1\n", "line 2: \"settle_ms\" must be a whole number of 0 or"},
      {"[config A]\nink = light\nink = dark\n", "line 3: \"ink\" again"},
      {"[characters]\nMara\nMara\n", "line 3: character \"Mara\" again"},
      {"[chapter one]\n", "line 1: a chapter is a whole number"},
      {"[chapter -1]\n", "line 1: a chapter is a whole number"},
      {"[category Gate]\n", "line 1: a category needs a [chapter K] heading first"},
      {"[chapter 1]\nMara | Yes. | Ano.\n", "line 2: a line needs a [category NAME] heading"},
      {"[chapter 1]\n[category]\n", "line 2: a category needs a name"},
      {"[chapter 1]\n[category Gate]\nYes. | Ano.\n",
       "line 3: category \"Gate\", line 1: expected \"speaker | English"},
      {"[chapter 1]\n[category Gate]\n| a | b | c\n",
       "line 3: category \"Gate\", line 1: expected"},
      {"[chapter 1]\n[category Gate]\n| Yes | Ano | one\n",
       "line 3: category \"Gate\", line 1: exp"},
      {"[chapter 1]\n[category Gate]\n| Yes | Ano\n|\\t | Ano\n",
       "line 4: category \"Gate\", line 2: unknown escape \"\\t\""},
      {"[chapter 1]\n[category Gate]\n| Yes\\u{110000} | Ano\n", "line 1: \"\\u{110000}"},
      {"[chapter 1]\n[category Gate]\n| Yes\\u{41 | Ano\n", "is not a character code"},
      {"[characters]\nTom | Jerry\n", "line 2: a bar in a character name is written"},
      {"icon = not*base64\n", "line 1: \"icon\" is not valid base64"},
      {"[chapter 1]\n[category Gate]\nTom | Yes. | Ano.\n", "line 1: speaker \"Tom\" is not"},
      {"[scene 1]\n", "line 1: unknown heading \"[scene 1]\""},
      {"title = Caf\xE9\n", "is not valid UTF-8"},
  };
  // A fresh work folder per case, so the check that no file is left is not fooled by an earlier
  // case.
  for (const auto& c : cases) {
    TempWorkDir work;
    const ToolRun run = Import("tr/bad.tr", c.source);
    EXPECT_EQ(run.exitCode, 1) << c.source;
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message)))
        << c.source << "\ngave: " << run.err.toStdString();
    // A failed import leaves neither the target nor its .part file.
    EXPECT_FALSE(QFile::exists("tr/bad.tr")) << c.source;
    EXPECT_FALSE(QFile::exists("tr/bad.tr.part")) << c.source;
  }
}

// The editor lets a category hold the same English line twice (it warns); import keeps both and
// warns of each later one by its place in the story. Lines without English text never clash.
TEST(TranslationSourceImport, RepeatedEnglishLinesAreKeptWithAWarning) {
  TempWorkDir work;
  const ToolRun run = Import("tr/twice.tr",
                             "[chapter 1]\n[category Gate]\n| Yes. | Ano.\n|  | \n| ... | Hm\n"
                             "| ? | Co?\n| Yes... | Jo.\n| Yes. | Ano!\n");
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  // The whole error text is compared, so any further warning fails the test.
  EXPECT_EQ(run.err,
            "varnolet-tr: warning: source.txt: line 7: category \"Gate\", line 5: \"Yes...\" "
            "repeats the English text of line 1; the lookup cannot tell them apart\n"
            "varnolet-tr: warning: source.txt: line 8: category \"Gate\", line 6: \"Yes.\" "
            "repeats the English text of line 1; the lookup cannot tell them apart\n");
  const ToolRun exported = Export("tr/twice.tr");
  EXPECT_EQ(exported.exitCode, 0) << exported.err.toStdString();
  // The blank line "|  | " comes back as "|  |", without its trailing blank.
  EXPECT_TRUE(
      exported.out.endsWith("| Yes. | Ano.\n|  |\n| ... | Hm\n| ? | Co?\n| Yes... | Jo.\n"
                            "| Yes. | Ano!\n"))
      << exported.out.toStdString();
}

TEST(TranslationSourceImport, RefusesAnExistingFileAndAMissingSource) {
  TempWorkDir work;
  // The target holds plain text rather than a translation; import must refuse it as existing and
  // leave its bytes unchanged.
  work.WriteFile("tr/kept.tr", "precious");
  const ToolRun existing = Import("tr/kept.tr", kNormalSource);
  EXPECT_EQ(existing.exitCode, 1);
  EXPECT_TRUE(existing.err.contains("exists already")) << existing.err.toStdString();
  EXPECT_EQ(work.ReadFile("tr/kept.tr"), "precious");

  QString errText;
  QTextStream err(&errText);
  // RunImport is called directly because the Import helper always writes source.txt, which would
  // defeat the missing-source case.
  EXPECT_EQ(RunImport("tr/new.tr", "missing.txt", err), 1);
  EXPECT_TRUE(errText.contains("cannot read missing.txt")) << errText.toStdString();
  // The refused import must not create the target.
  EXPECT_FALSE(QFile::exists("tr/new.tr"));
}

TEST(TranslationSourceExport, ReportsAFileThatIsNoTranslation) {
  TempWorkDir work;
  work.WriteFile("tr/junk.tr", "this is not a database at all, just some text");
  // A text file with the .tr name must make export fail with a message and print nothing on
  // standard output.
  const ToolRun run = Export("tr/junk.tr");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.out.isEmpty());
  EXPECT_FALSE(run.err.isEmpty());
}

}  // namespace
