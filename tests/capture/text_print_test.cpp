// Whether two cleaned strips show the same text, over the demo game's moving scene: every change
// of words is a change, the same words over other scenery are not.

#include <gtest/gtest.h>

#include "support/demo_line_print.h"

namespace {

// Lines that differ by one word or one letter inside a word, as a game's next line may.
const std::pair<const char*, const char*> kChangedLines[] = {
    {"The mill? Nobody goes there after dark.", "The mill? Nobody goes there after dusk."},
    {"Are you the miller?", "Are you the killer?"},
    {"Halt! Who goes there?", "Halt! Who goes where?"},
    {"Just a traveller looking for the old mill.", "Just a traveller looking for the old well."},
    {"Who goes there?", "Who goes here?"},
    {"All of us.", "Ail of us."},
    {"I saw it.", "I sew it."},
    {"Yes, I know.", "Yes, I knew."},
    {"We leave at dawn.", "We leave at down."},
    {"Give me the key.", "Give me the keg."},
};

const QSize kScreens[] = {{1920, 1080}, {1366, 768}, {1280, 720}};
const qint64 kMoments[] = {0, 700, 15000, 40000};

// Calls `check(screen, moment, before, after)` for every screen size, moment of the scene and
// pair of lines, with the case in the trace of a failure.
template <typename Check>
void ForEveryCase(Check check) {
  for (const QSize& size : kScreens) {
    for (const auto& [before, after] : kChangedLines) {
      for (qint64 ms : kMoments) {
        SCOPED_TRACE(QStringLiteral("%1x%2 at %3 ms: %4 / %5")
                         .arg(size.width())
                         .arg(size.height())
                         .arg(ms)
                         .arg(before, after)
                         .toStdString());
        check(size, ms, QString(before), QString(after));
      }
    }
  }
}

TEST(TextPrint, EveryChangedWordIsAChangeOverTheMovingScene) {
  ForEveryCase([](const QSize& size, qint64 ms, const QString& before, const QString& after) {
    const TextPrint first = DemoLinePrint(size, ms, before);
    const TextPrint second = DemoLinePrint(size, ms + 700, after);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_FALSE(first.SameTextAs(second));
    EXPECT_FALSE(second.SameTextAs(first));
  });
}

TEST(TextPrint, TheSameWordsOverOtherSceneryAreTheSameText) {
  ForEveryCase([](const QSize& size, qint64 ms, const QString& line, const QString&) {
    EXPECT_TRUE(DemoLinePrint(size, ms, line).SameTextAs(DemoLinePrint(size, ms + 700, line)));
  });
}

}  // namespace
