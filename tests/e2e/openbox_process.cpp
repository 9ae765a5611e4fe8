#include "e2e/openbox_process.h"

#include <QStandardPaths>
#include <QTest>

namespace {

constexpr int kComeUpMs = 20000;
constexpr int kAnswerMs = 5000;

// A window manager names its check window on the root window once it manages the screen.
bool WindowManagerRuns() {
  QProcess xprop;
  xprop.start("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"});
  xprop.waitForFinished(kAnswerMs);
  return xprop.readAllStandardOutput().contains("window id");
}

}  // namespace

bool OpenboxProcess::Start() {
  if (QStandardPaths::findExecutable("openbox").isEmpty()) return false;
  process_.setStandardOutputFile(QProcess::nullDevice());
  process_.start("openbox", {"--sm-disable"});
  return QTest::qWaitFor(WindowManagerRuns, kComeUpMs);
}

OpenboxProcess::~OpenboxProcess() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.terminate();
  if (!process_.waitForFinished(kAnswerMs)) process_.kill();
}
