// The editor on a screen of its own, 1366 × 768, with a real window manager (Openbox): the
// windows stand inside the screen, and a window opened later comes up in front of the others.

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTest>

#include "e2e/varnolet_process.h"
#include "e2e/x_desktop.h"
#include "support/new_translation_file.h"

namespace {

constexpr int kWaitMs = 15000;
const QRect kScreen(0, 0, 1366, 768);
const QSize kEditorSize(1170, 700);
const QSize kControlWindowSize(220, 355);

// Xvfb with Openbox on a display of its own; DISPLAY points there while it runs, so that xdotool
// and the program under test use it.
class PrivateDesktop {
 public:
  PrivateDesktop() : previousDisplay_(qgetenv("DISPLAY")) {
    server_.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1366x768x24", "-nolisten", "tcp"});
    if (!server_.waitForReadyRead(kWaitMs)) return;
    display_ = ":" + server_.readLine().trimmed();
    qputenv("DISPLAY", display_);
    windowManager_.start("openbox", {});
    ready_ = QTest::qWaitFor(
        [] {
          return Run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id");
        },
        kWaitMs);
  }
  ~PrivateDesktop() {
    for (QProcess* process : {&windowManager_, &server_}) {
      process->terminate();
      process->waitForFinished();
    }
    qputenv("DISPLAY", previousDisplay_);
  }

  bool ready() const { return ready_; }
  QByteArray display() const { return display_; }

  static QString Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(5000);
    return QString::fromUtf8(process.readAllStandardOutput());
  }

 private:
  QByteArray previousDisplay_;
  QByteArray display_;
  QProcess server_;
  QProcess windowManager_;
  bool ready_ = false;
};

// The window ids of the screen's managed windows, from the bottom of the stack to the top.
QStringList StackingOrder() {
  const QString line = PrivateDesktop::Run("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"});
  QStringList ids;
  for (const QString& id : line.section('#', 1).split(',', Qt::SkipEmptyParts)) {
    ids << QString::number(id.trimmed().toULongLong(nullptr, 16));
  }
  return ids;
}

QString WindowNamed(const QString& title) {
  QString id;
  (void)QTest::qWaitFor(
      [&] {
        id = x_desktop::Xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"})
                 .section('\n', 0, 0);
        return !id.isEmpty();
      },
      kWaitMs);
  return id;
}

QRect GeometryOf(const QString& id) {
  QRect rect;
  for (const QString& line : x_desktop::Xdotool({"getwindowgeometry", "--shell", id}).split('\n')) {
    const int value = line.section('=', 1).toInt();
    if (line.startsWith("X=")) rect.moveLeft(value);
    if (line.startsWith("Y=")) rect.moveTop(value);
    if (line.startsWith("WIDTH=")) rect.setWidth(value);
    if (line.startsWith("HEIGHT=")) rect.setHeight(value);
  }
  return rect;
}

TEST(WindowManagerEndToEnd, OnASmallScreenWindowsFitAndALaterWindowComesUpInFront) {
  PrivateDesktop desktop;
  ASSERT_TRUE(desktop.ready()) << "Xvfb with Openbox did not start";
  VarnoletProcess varnolet;
  QFile::copy(RunDir() + "/tr/empty.tr", varnolet.workDir().filePath("tr/empty.tr"));
  varnolet.Start({"editor"}, {"DISPLAY=" + QString::fromLatin1(desktop.display())});

  const auto editor = x_desktop::WaitForWindow(varnolet.pid(), kEditorSize, kWaitMs);
  const auto control = x_desktop::WaitForWindow(varnolet.pid(), kControlWindowSize, kWaitMs);
  ASSERT_TRUE(editor && control);
  EXPECT_TRUE(kScreen.contains(*editor)) << editor->x() << "," << editor->y();
  EXPECT_TRUE(kScreen.contains(*control)) << control->x() << "," << control->y();

  // Settings (in the editor at 1080, 660), then Debug (at 990, 660).
  x_desktop::Click(editor->topLeft() + QPoint(1120, 672));
  const QString settings = WindowNamed("Nastavení překladu");
  ASSERT_FALSE(settings.isEmpty());
  EXPECT_TRUE(kScreen.contains(GeometryOf(settings))) << GeometryOf(settings).bottom();
  x_desktop::Click(editor->topLeft() + QPoint(1030, 672));
  const QString debug = WindowNamed("Debug");
  ASSERT_FALSE(debug.isEmpty());
  EXPECT_TRUE(kScreen.contains(GeometryOf(debug))) << GeometryOf(debug).bottom();

  QStringList stack;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        stack = StackingOrder();
        return stack.contains(settings) && stack.contains(debug);
      },
      kWaitMs));
  EXPECT_GT(stack.indexOf(debug), stack.indexOf(settings)) << "the debug window opened behind";
  EXPECT_EQ(varnolet.Terminate(), 0);
}

}  // namespace
