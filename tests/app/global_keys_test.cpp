#include "app/global_keys.h"

#include <QComboBox>
#include <QTest>

#include "app/app_fixture.h"
#include "app/control_window.h"
#include "app/live_translation.h"
#include "overlay/overlay_window.h"
#include "settings/settings.h"

namespace {

// The player with global shortcuts on a desktop that gives them (a fake at the seam), on a
// translation with chapters 1 to 3.
class GlobalKeysTest : public AppTest {
 protected:
  void SetUp() override {
    MakeTranslation("empty", [](TranslationFile& file) {
      file.InsertConfig("c", Config1080(700));
      for (const int chapter : {1, 2, 3}) {
        const qint64 scene = file.InsertCategory(QString("scene %1").arg(chapter), chapter);
        file.InsertLine("Yes.", "Ano.", 0, scene, 0);
      }
    });
  }
  void StartWith(const Settings& settings) {
    ASSERT_TRUE(SaveSettings(settings));
    makeShortcuts = [this] {
      auto fake = std::make_unique<FakeShortcuts>();
      fake->heldElsewhere = heldElsewhere;
      shortcuts = fake.get();
      return fake;
    };
    StartApp();
    ASSERT_EQ(startStatus, 0);
    QCoreApplication::processEvents();  // the start-up's queued box
  }
  void Press(GlobalKeys::Action action) {
    emit shortcuts->pressed(action);
    QCoreApplication::processEvents();
  }
  QComboBox& chapters() { return *app->controlWindow()->chapterList(); }

  std::set<Qt::Key> heldElsewhere;
  FakeShortcuts* shortcuts = nullptr;
};

// Every value: taken, off, or off with one line in the one box that says why.
TEST_F(GlobalKeysTest, TheSettingsNameTheKeysAndUnusableOnesAreReportedOnce) {
  const struct {
    QString live, overlay, chapter;
    std::set<Qt::Key> heldElsewhere;
    std::vector<int> taken;
    QString reported;
  } cases[] = {
      {"Ctrl+Alt+T", "Ctrl+Alt+H", "Ctrl+Alt+N", {}, {0, 1, 2}, ""},
      {"", "Meta+F9", " ", {}, {1}, ""},
      {"Ctrl+Alt+Nope", "T", "Ctrl+Alt+N", {}, {2},
       "shortcut_live = Ctrl+Alt+Nope: to není jedna klávesa s modifikátory (například Ctrl+Alt+T), "
       "kterou má tato klávesnice. Zkratka je vypnutá.\n\n"
       "shortcut_overlay = T: to není jedna klávesa s modifikátory (například Ctrl+Alt+T), kterou "
       "má tato klávesnice. Zkratka je vypnutá."},
      {"Ctrl+Alt+T, Ctrl+X", "Ctrl+Alt+H", "Ctrl+Alt+N", {Qt::Key_H}, {2},
       "shortcut_live = Ctrl+Alt+T, Ctrl+X: to není jedna klávesa s modifikátory (například "
       "Ctrl+Alt+T), kterou má tato klávesnice. Zkratka je vypnutá.\n\n"
       "shortcut_overlay = Ctrl+Alt+H: tuto klávesu už zabral jiný program. Zkratka je vypnutá."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.live.toStdString() + " | " + c.overlay.toStdString());
    Settings settings;
    settings.shortcutLive = c.live;
    settings.shortcutOverlay = c.overlay;
    settings.shortcutChapter = c.chapter;
    heldElsewhere = c.heldElsewhere;
    dialogs.errors.clear();
    StartWith(settings);
    std::vector<int> taken;
    for (const auto& [id, key] : shortcuts->taken) taken.push_back(id);
    EXPECT_EQ(taken, c.taken);
    if (c.reported.isEmpty()) {
      EXPECT_TRUE(dialogs.errors.empty());
    } else {
      ASSERT_EQ(dialogs.errors.size(), 1u);
      EXPECT_EQ(dialogs.errors[0].title, "Klávesové zkratky");
      EXPECT_EQ(dialogs.errors[0].text, c.reported);
    }
    app.reset();
  }
}

// Each key does what its click does: Start and Stop, hiding and showing the translation while
// live translation runs, the next chapter (round to the first) only while it is stopped.
TEST_F(GlobalKeysTest, EachKeyDoesWhatItsClickDoes) {
  StartWith(Settings{});
  LiveTranslation& live = *app->live();
  ASSERT_EQ(chapters().count(), 3);
  chapters().setCurrentIndex(1);
  Press(GlobalKeys::kChapter);
  EXPECT_EQ(app->controlWindow()->selectedChapter(), 3);
  Press(GlobalKeys::kChapter);
  EXPECT_EQ(app->controlWindow()->selectedChapter(), 1);
  EXPECT_EQ(LoadSettings().chapterCombo, 0);  // stored as a choice in the list is

  Press(GlobalKeys::kOverlay);  // no translation to hide while stopped: the idle picture stays
  EXPECT_TRUE(app->overlay()->isVisible());
  Press(GlobalKeys::kLive);
  ASSERT_TRUE(live.liveRunning());
  Press(GlobalKeys::kChapter);
  EXPECT_EQ(app->controlWindow()->selectedChapter(), 1);

  emit live.cycle().cycleFinished("Yes.", QString(), {});
  ASSERT_TRUE(app->overlay()->isVisible());
  Press(GlobalKeys::kOverlay);
  EXPECT_FALSE(app->overlay()->isVisible());
  emit live.cycle().cycleFinished("Yes.", QString(), {});
  EXPECT_FALSE(app->overlay()->isVisible());
  Press(GlobalKeys::kOverlay);
  EXPECT_TRUE(app->overlay()->isVisible());

  Press(GlobalKeys::kLive);
  EXPECT_FALSE(live.liveRunning());
}

}  // namespace
