#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTableView>

#include "app/tuner_mode.h"
#include "app_fixture.h"
#include "editor/debug_window.h"
#include "info/translation_settings_window.h"
#include "overlay/overlay_window.h"
#include "support/qt_printers.h"
#include "tuning/tuner_window.h"

namespace {

// Whether the user can get at a control: it lies inside its window, or, when the window does not
// fit and scrolls its controls, inside that view (a control left beside it lies under it).
bool Reachable(const QWidget* control) {
  const QWidget* window = control->window();
  // Windows owned by this one (the editor's settings window) have views of their own.
  for (const QScrollArea* view : window->findChildren<const QScrollArea*>("controlsView")) {
    if (view->window() == window) return view->isAncestorOf(control);
  }
  return window->rect().contains(QRect(control->mapTo(window, QPoint(0, 0)), control->size()));
}

// Everything a user types into, chooses from or clicks.
bool IsControl(const QWidget* widget) {
  return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
         qobject_cast<const QComboBox*>(widget) || qobject_cast<const QPlainTextEdit*>(widget) ||
         (qobject_cast<const QAbstractItemView*>(widget) && widget->objectName() != "");
}

class WindowPlacementTest : public AppTest, public ::testing::WithParamInterface<RunMode> {};

}  // namespace

// Run on a 1366 × 768 desktop (the test's screen size is set where it is registered): the
// described positions and sizes were made for larger screens.
TEST_P(WindowPlacementTest, EveryWindowStandsInsideASmallScreenWithEveryControlReachable) {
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
    for (const QWidget* control : window->findChildren<QWidget*>()) {
      if (!IsControl(control) || !control->isVisibleTo(window)) continue;
      EXPECT_TRUE(Reachable(control))
          << window->objectName().toStdString() << ": " << control->objectName().toStdString();
    }
  }
  EXPECT_GE(checked, GetParam() == RunMode::Editor ? 6 : 4);
  // The idle overlay stands over none of them (or is hidden where there is no room for it).
  QCoreApplication::processEvents();
  const OverlayWindow* overlay = app->overlay();
  for (const QWidget* window : QApplication::topLevelWidgets()) {
    if (!overlay->isVisible() || window == overlay || !window->isVisible()) continue;
    EXPECT_FALSE(window->frameGeometry().intersects(overlay->frameGeometry()))
        << window->objectName().toStdString();
  }
  if (GetParam() == RunMode::Tuner) {
    // The control window stands beside the tuner and covers none of its preview.
    const QLabel* preview = app->tuner()->window().previewImage();
    const QRect shown(preview->mapToGlobal(QPoint(0, 0)), preview->size());
    EXPECT_FALSE(app->controlWindow()->geometry().intersects(shown));
  }
  if (GetParam() != RunMode::Editor) return;
  // The two cannot stand side by side here: the control window covers no control of the editor
  // but the lower left of its line list, which stays usable around it.
  const QRect control = app->controlWindow()->frameGeometry();
  EditorWindow& editor = app->editor()->window();
  for (const QWidget* widget : editor.findChildren<QWidget*>()) {
    if (!IsControl(widget) || !widget->isVisibleTo(&editor)) continue;
    const QRect shown(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    if (widget == static_cast<const QWidget*>(editor.lineList())) {
      EXPECT_FALSE(control.contains(shown.center()));
    } else {
      EXPECT_FALSE(control.intersects(shown)) << widget->objectName().toStdString();
    }
  }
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
