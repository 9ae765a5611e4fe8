// On a 1366 × 768 screen (this test program's offscreen screen) every window the program opens
// stands inside the screen's available area, and each of its controls can be reached.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>

#include "app/app_fixture.h"
#include "app/control_window.h"
#include "editor/editor.h"
#include "editor/editor_window.h"
#include "overlay/overlay_window.h"

namespace {

class SmallScreenTest : public AppTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), QSize(1366, 768));
    MakeTranslation("empty", [](TranslationFile& file) {
      file.InsertConfig("c", Config1080(700));
      file.InsertCategory("scene", 1);
    });
  }

  // Where each visible window stands out of the screen, or has a control that cannot be reached
  // (outside the window, and not in a view that scrolls to it).
  QStringList Faults() {
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QStringList faults;
    // Scroll views learn their ranges from events.
    QApplication::processEvents();
    for (QWidget* window : QApplication::topLevelWidgets()) {
      // The overlay stands where the configuration says the game draws its subtitles.
      if (!window->isVisible() || window == app->overlay()) continue;
      const QString name = window->objectName();
      if (!available.contains(window->frameGeometry())) {
        faults << name + " stands outside the screen";
      }
      for (QWidget* control : window->findChildren<QWidget*>()) {
        if (!qobject_cast<QAbstractButton*>(control) && !qobject_cast<QLineEdit*>(control) &&
            !qobject_cast<QComboBox*>(control)) {
          continue;
        }
        if (control->window() != window || !control->isVisibleTo(window) ||
            control->objectName().isEmpty()) {
          continue;
        }
        for (QWidget* up = control->parentWidget(); up; up = up->parentWidget()) {
          if (auto* view = qobject_cast<QScrollArea*>(up)) view->ensureWidgetVisible(control, 0, 0);
        }
        QApplication::processEvents();
        const QRect shown(control->mapTo(window, QPoint(0, 0)), control->size());
        if (!window->rect().contains(shown)) {
          faults << name + ": " + control->objectName() + " cannot be reached";
        }
      }
    }
    return faults;
  }
};

TEST_F(SmallScreenTest, EveryWindowStandsInsideTheScreenWithEveryControlReachable) {
  for (const RunMode mode : {RunMode::Editor, RunMode::Player, RunMode::Tuner}) {
    SCOPED_TRACE(int(mode));
    StartApp(mode);
    ASSERT_EQ(startStatus, 0);
    OpenFurtherWindows(mode);
    const QStringList faults = Faults();
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    app.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

}  // namespace
