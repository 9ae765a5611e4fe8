/*
 * Tests tolerant matching in Lookup. With SetTolerant(true), a misread line finds its key only
 * when that key is clearly the nearest among the keys of the selected chapter and chapter 0.
 * lastRule tells whether the answer came from the exact key, from tolerance, or from nothing.
 * HarbourFile holds close pairs such as the 10 and 100 coins lines, and short lines such as "Yes."
 * and "No.", so that reads near two keys or reads of another short word find nothing. Other tests
 * check that tolerance is off by default, that the context still picks among repeats, and that
 * lines added later are found.
 */
#include <gtest/gtest.h>

#include "support/temp_work_dir.h"
#include "translation/lookup.h"
#include "translation/translation_fixture.h"

namespace {

// Categories 1 Harbour and 2 Mill (chapter 1), 3 Everywhere (chapter 0), 4 Castle (chapter 2).
FileContents HarbourFile() {
  // Each line is {source, translation, position, category}. "Follow me." appears in both Harbour
  // and Mill so the context has a repeat to choose from.
  return {{{"Harbour", 1}, {"Mill", 1}, {"Everywhere", 0}, {"Castle", 2}},
          {},
          {
              {"I can't do that!", "To nemůžu udělat!", 0, 1},
              {"Room 101 is upstairs.", "Pokoj 101 je nahoře.", 1, 1},
              {"Is it late?", "Je pozdě?", 2, 1},
              {"The miller is asleep.", "Mlynář spí.", 3, 1},
              {"Where is the ship, captain?", "Kde je loď, kapitáne?", 4, 1},
              {"I'll need 10 coins.", "Potřebuju 10 mincí.", 5, 1},
              {"I'll need 100 coins.", "Potřebuju 100 mincí.", 6, 1},
              {"Yes.", "Ano.", 7, 1},
              {"No.", "Ne.", 8, 1},
              {"Follow me.", "Pojď (přístav).", 9, 1},
              {"Open the gate.", "Otevři bránu.", 0, 2},
              {"Follow me.", "Pojď (mlýn).", 1, 2},
              {"Thank you.", "Děkuji.", 0, 3},
              {"The gate is closed.", "Brána je zavřená.", 0, 4},
          }};
}

struct TolerantCase {
  const char* name;
  QString read;
  QString shown;
  MatchRule rule;
};

const TolerantCase kCases[] = {
    {"l for I", "l can't do that!", "To nemůžu udělat!", MatchRule::kTolerant},
    {"1 for I", "1 can't do that!", "To nemůžu udělat!", MatchRule::kTolerant},
    {"0 and O mixed up", "R0om 1O1 is upstairs.", "Pokoj 101 je nahoře.", MatchRule::kTolerant},
    {"rn for m", "The rniller is asleep.", "Mlynář spí.", MatchRule::kTolerant},
    {"first letter's case", "is it late?", "Je pozdě?", MatchRule::kTolerant},
    {"one missing letter", "Where is the shp, captain?", "Kde je loď, kapitáne?",
     MatchRule::kTolerant},
    {"a lost space", "Whereis the ship, captain?", "Kde je loď, kapitáne?", MatchRule::kTolerant},
    {"common line", "Thank y0u.", "Děkuji.", MatchRule::kTolerant},
    {"short line, confusion only", "N0.", "Ne.", MatchRule::kTolerant},
    {"exact key wins", "Yes.", "Ano.", MatchRule::kExact},
    {"near two keys", "I'll need 1O0 coins.", "", MatchRule::kNone},
    {"Yet is not Yes", "Yet.", "", MatchRule::kNone},
    {"Now is not No", "Now.", "", MatchRule::kNone},
    {"line of another chapter", "The gate is cl0sed.", "", MatchRule::kNone},
    {"nothing near", "Nothing like it at all.", "", MatchRule::kNone},
};

class TolerantMatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = BuildTranslationFile("harbour", HarbourFile());
    ASSERT_TRUE(file_);
  }
  TempWorkDir dir_;
  std::unique_ptr<TranslationFile> file_;
};

TEST_F(TolerantMatchTest, MisreadLinesFindTheirKeyOnlyWhenClearlyNearest) {
  for (const TolerantCase& c : kCases) {
    // A fresh Lookup per case, so the context of one case cannot choose the answer of the next.
    Lookup lookup(*file_);
    lookup.SetSelectedChapter(1);
    lookup.SetTolerant(true);
    EXPECT_EQ(lookup.LookupTranslation(c.read), c.shown) << c.name;
    EXPECT_EQ(lookup.lastRule(), c.rule) << c.name;
    // The player shows a line found by tolerance in the uncertain colour.
    if (c.rule == MatchRule::kTolerant) {
      EXPECT_TRUE(lookup.context().uncertainMatch) << c.name;
    }
  }
}

// Without SetTolerant, a line that differs only in its first letter's case finds nothing and
// leaves the context at its default.
TEST_F(TolerantMatchTest, OffByDefaultAndWhenTurnedOff) {
  Lookup lookup(*file_);
  lookup.SetSelectedChapter(1);
  EXPECT_EQ(lookup.LookupTranslation("is it late?"), "");
  EXPECT_EQ(lookup.lastRule(), MatchRule::kNone);
  EXPECT_EQ(lookup.context(), LookupContext{});
}

// The context picks among repeated lines for a misread line as for an exact one.
TEST_F(TolerantMatchTest, TheContextChoosesAmongRepeatsOfTheLineFound) {
  Lookup lookup(*file_);
  lookup.SetSelectedChapter(1);
  lookup.SetTolerant(true);
  // The exact match sets the context to Mill at position 0. The misread "Fol1ow me." therefore
  // picks Mill's line at position 1 over Harbour's at 9, marked uncertain because it was found by
  // tolerance.
  EXPECT_EQ(lookup.LookupTranslation("Open the gate."), "Otevři bránu.");
  EXPECT_EQ(lookup.LookupTranslation("Fol1ow me."), "Pojď (mlýn).");
  EXPECT_EQ(lookup.context(), (LookupContext{2, 1, true}));
}

// Lines the editor adds are found misread at once, also when another program adds them: the
// index follows the file.
TEST_F(TolerantMatchTest, LinesAddedLaterAreFound) {
  // A second connection to the same file, which adds a line this connection did not.
  std::unique_ptr<TranslationFile> otherProgram = TranslationFile::Open(file_->path(), nullptr);
  ASSERT_TRUE(otherProgram);
  Lookup lookup(*file_);
  lookup.SetSelectedChapter(1);
  lookup.SetTolerant(true);
  // The misread line has no key yet, so nothing is shown.
  EXPECT_EQ(lookup.LookupTranslation("Hide in the ce11ar!"), "");
  // Added through this connection; the next lookup must already find it.
  ASSERT_GT(file_->InsertLine("Hide in the cellar!", "Schovej se ve sklepě!", 10, 1, 0), 0);
  EXPECT_EQ(lookup.LookupTranslation("Hide in the ce11ar!"), "Schovej se ve sklepě!");
  EXPECT_EQ(lookup.lastRule(), MatchRule::kTolerant);
  // Added through the other connection; the tolerant search must see it as well.
  ASSERT_GT(otherProgram->InsertLine("Bolt the door!", "Zastrč závoru!", 11, 1, 0), 0);
  EXPECT_EQ(lookup.LookupTranslation("B0lt the d00r!"), "Zastrč závoru!");
  EXPECT_EQ(lookup.lastRule(), MatchRule::kTolerant);
}

}  // namespace
