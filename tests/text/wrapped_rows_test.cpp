/*
 * Checks how JoinWrappedRows turns a subtitle's wrapped rows into one sentence, both in the
 * default mode and in the mode for a game that hyphenates words to wrap them.
 */
#include "text/wrapped_rows.h"

#include <gtest/gtest.h>

#include "support/qt_printers.h"

namespace {

TEST(WrappedRowsTest, JoinsRowsAsTheSentenceTheFileStores) {
  const struct {
    QStringList rows;
    const char* line;
    const char* broken;  // the line when the game hyphenates words to wrap them
  } cases[] = {
      {{"As soon as she catches my", "eye, I decide..."},
       "As soon as she catches my eye, I decide...", "As soon as she catches my eye, I decide..."},
      {{"One row only."}, "One row only.", "One row only."},
      {{"  Blanks at ", " the join  "}, "Blanks at the join", "Blanks at the join"},
      {{"Put it in double-", "quotes."}, "Put it in double-quotes.", "Put it in doublequotes."},
      {{"A word broken with a hy-", "phen."}, "A word broken with a hy-phen.",
       "A word broken with a hyphen."},
      {{"Three", "rows", "here."}, "Three rows here.", "Three rows here."},
      // A dash between words, or before a capital, is no word going on.
      {{"Wait -", "no."}, "Wait - no.", "Wait - no."},
      {{"Mid-", "Atlantic."}, "Mid- Atlantic.", "Mid- Atlantic."},
      {{"", "Empty rows", ""}, "Empty rows", "Empty rows"},
      {{}, "", ""},
  };
  // Each case runs in both modes. "hy-" + "phen." stays "hy-phen." by default but becomes
  // "hyphen." with kWordBroken. "Mid-" before a capital keeps its dash and gains a space in both
  // modes.
  for (const auto& c : cases) {
    // The rows joined with "|" label any failure.
    SCOPED_TRACE(c.rows.join('|').toStdString());
    EXPECT_EQ(JoinWrappedRows(c.rows), QString::fromUtf8(c.line));
    EXPECT_EQ(JoinWrappedRows(c.rows, RowEndHyphen::kWordBroken), QString::fromUtf8(c.broken));
  }
}

}  // namespace
