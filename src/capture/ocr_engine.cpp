#include "capture/ocr_engine.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

constexpr int kKillWaitMs = 1000;

}  // namespace

QString OcrEngine::ReadPixels(const QImage&) { return {}; }

QString LineImagePath(int lineNumber) {
  // One name per process: the editor and the tuner run side by side and must never read each
  // other's line.
  return QStringLiteral("data/resized%1-%2.jpg")
      .arg(lineNumber)
      .arg(QCoreApplication::applicationPid());
}

QProcessEnvironment OcrEngineEnvironment() {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
  return environment;
}

void KillEngine(QProcess& engine) {
  if (engine.state() == QProcess::NotRunning) return;
  engine.kill();
  engine.waitForFinished(kKillWaitMs);
}
