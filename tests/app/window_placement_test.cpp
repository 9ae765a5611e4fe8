#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>

#include "app/tuner_mode.h"
#include "app_fixture.h"
#include "editor/debug_window.h"
#include "info/translation_settings_window.h"
#include "support/qt_printers.h"
#include "tuning/tuner_window.h"

namespace {

// Whether the user can get at a control: it lies inside its window, or inside the view that
// scrolls a window's controls when the window does not fit.
bool Reachable(const QWidget* control) {
  const QWidget* window = control->window();
  const auto* view = window->findChild<const QScrollArea*>("controlsView");
  if (view != nullptr && view->isAncestorOf(control)) return true;
  return window->rect().contains(QRect(control->mapTo(window, QPoint(0, 0)), control->size()));
}

class WindowPlacementTest : public AppTest, public ::testing::WithParamInterface<RunMode> {};

}  // namespace

// Run on a 1366 × 768 desktop (the test's screen size is set where it is registered): the
// described positions and sizes were made for larger screens.
TEST_P(WindowPlacementTest, EveryWindowStandsInsideASmallScreenWithEveryButtonReachable) {
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  ASSERT_LE(available.width(), 1366) << "registered without its small screen";
  MakeTranslation("empty");
  StartApp(GetParam());
  ASSERT_EQ(startStatus, 0);
  OpenFurtherWindows(GetParam());
  int checked = 0;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    // The overlay stands on the game's monitor, where the configuration puts it.
    if (!window->isVisible() || window->windowFlags().testFlag(Qt::FramelessWindowHint)) continue;
    ++checked;
    EXPECT_TRUE(available.contains(window->geometry()))
        << window->objectName().toStdString() << " stands at " << window->geometry().x() << ","
        << window->geometry().y() << " " << window->width() << "x" << window->height();
    for (const QPushButton* button : window->findChildren<QPushButton*>()) {
      if (!button->isVisibleTo(window)) continue;
      EXPECT_TRUE(Reachable(button))
          << window->objectName().toStdString() << ": " << button->objectName().toStdString();
    }
  }
  EXPECT_GE(checked, GetParam() == RunMode::Editor ? 6 : 4);
  if (GetParam() == RunMode::Tuner) {
    // The control window stands beside the tuner and covers none of its preview.
    const QLabel* preview = app->tuner()->window().previewImage();
    const QRect shown(preview->mapToGlobal(QPoint(0, 0)), preview->size());
    EXPECT_FALSE(app->controlWindow()->geometry().intersects(shown));
  }
  if (GetParam() != RunMode::Editor) return;
  // The two cannot stand side by side here; the control window hides no more of the editor than
  // the missing width and the window frames it is kept clear of.
  const QRect covered =
      app->controlWindow()->geometry().intersected(app->editor()->window().geometry());
  EXPECT_LE(covered.width(),
            EditorWindow::kWidth + 5 + ControlWindow::kWidth - available.width() + 2 * 4);
}

INSTANTIATE_TEST_SUITE_P(Modes, WindowPlacementTest,
                         ::testing::Values(RunMode::Player, RunMode::Editor, RunMode::Tuner),
                         [](const auto& info) {
                           switch (info.param) {
                             case RunMode::Player:
                               return "Player";
                             case RunMode::Editor:
                               return "Editor";
                             default:
                               return "Tuner";
                           }
                         });

// A window opened from another comes up in front of Varnolet's own windows, also one that is
// already open.
TEST_F(AppTest, AWindowOpenedFromAnotherComesToTheFront) {
  MakeTranslation("empty");
  StartApp(RunMode::Editor);
  ASSERT_EQ(startStatus, 0);
  EditorWindow& editor = app->editor()->window();
  const auto inFront = [](const QWidget* window) {
    return QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }, 2000);
  };
  QTest::mouseClick(editor.settingsButton(), Qt::LeftButton);
  const QWidget* settings = app->translationSettings();
  ASSERT_NE(settings, nullptr);
  EXPECT_TRUE(inFront(settings));
  EXPECT_FALSE(settings->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

  QTest::mouseClick(editor.debugButton(), Qt::LeftButton);
  EXPECT_TRUE(inFront(app->editor()->debugWindow()));
  QTest::mouseClick(editor.settingsButton(), Qt::LeftButton);
  EXPECT_TRUE(inFront(settings));
}
