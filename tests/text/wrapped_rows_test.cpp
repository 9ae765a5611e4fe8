#include "text/wrapped_rows.h"

#include <gtest/gtest.h>

#include "support/qt_printers.h"

namespace {

TEST(WrappedRowsTest, JoinsRowsAsTheSentenceTheFileStores) {
  const struct {
    QStringList rows;
    const char* line;
  } cases[] = {
      {{"As soon as she catches my", "eye, I decide..."}, "As soon as she catches my eye, I decide..."},
      {{"One row only."}, "One row only."},
      {{"  Blanks at ", " the join  "}, "Blanks at the join"},
      {{"A word broken with a hy-", "phen is whole again."}, "A word broken with a hyphen is whole again."},
      {{"Three", "rows", "here."}, "Three rows here."},
      // A dash between words, or before a capital, is no broken word.
      {{"Wait -", "no."}, "Wait - no."},
      {{"Mid-", "Atlantic."}, "Mid- Atlantic."},
      {{"", "Empty rows", ""}, "Empty rows"},
      {{}, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JoinWrappedRows(c.rows), QString::fromUtf8(c.line)) << c.rows.join('|').toStdString();
  }
}

}  // namespace
