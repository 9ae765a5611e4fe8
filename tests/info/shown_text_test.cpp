/*
 * Checks TextToShow. A text no longer than kShownTextLimit comes back unchanged and not capped. A
 * longer one is cut and followed by a note that gives the number of characters shown and the full
 * length. When a surrogate pair crosses the cut, the whole pair is left out. Example: limit-1 x's,
 * then a pair, then an x make limit+2 UTF-16 units. Cutting at the limit would split the pair, so
 * limit-1 units are shown, and the note reads "limit-1 of limit+2".
 */
#include "info/shown_text.h"

#include <gtest/gtest.h>

#include "settings/language_table.h"
#include "support/qt_printers.h"

namespace {

TEST(ShownTextTest, ALongTextShowsItsBeginningAndSaysHowMuchOfIt) {
  const LanguageTable texts;
  // This character takes two UTF-16 units.
  const QString pair = QString::fromUtf8("😀");
  struct Case {
    const char* name;
    QString text;
    qsizetype shownLength;  // of the text itself
    bool capped;
  };
  const Case cases[] = {
      {"short", "ahoj", 4, false},
      {"exactly the limit", QString(kShownTextLimit, 'x'), kShownTextLimit, false},
      {"one more", QString(kShownTextLimit + 1, 'x'), kShownTextLimit, true},
      // The cut never parts the two halves of a character outside the basic plane.
      {"a pair across the cut", QString(kShownTextLimit - 1, 'x') + pair + "x", kShownTextLimit - 1,
       true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const ShownText shown = TextToShow(test.text, texts);
    EXPECT_EQ(shown.capped, test.capped);
    // The start is checked first. For a capped case, everything after the kept part must then be
    // exactly the note.
    EXPECT_TRUE(shown.text.startsWith(test.text.left(test.shownLength)));
    if (!test.capped) {
      EXPECT_EQ(shown.text, test.text);
      continue;
    }
    EXPECT_EQ(shown.text.mid(test.shownLength),
              QString::fromUtf8("\n\n[Text je příliš dlouhý na zobrazení: ukázáno prvních %1 z %2 "
                                "znaků. Zde jej nelze upravit.]")
                  .arg(test.shownLength)
                  .arg(test.text.size()));
  }
}

}  // namespace
