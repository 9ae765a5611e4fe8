#include "capture/ocr_engine.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace {

constexpr int kKillWaitMs = 1000;

}  // namespace

QString OcrEngine::ReadPixels(const QImage&) { return {}; }

QString LineImagePath(int lineNumber) {
  return QStringLiteral("data/resized%1.jpg").arg(lineNumber);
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
