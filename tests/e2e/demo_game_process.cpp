#include "e2e/demo_game_process.h"

#include "e2e/waits.h"
#include "e2e/x_desktop.h"

DemoGameProcess::DemoGameProcess(QString program) : program_(std::move(program)) {
  process_.setProcessChannelMode(QProcess::ForwardedChannels);
}

DemoGameProcess::~DemoGameProcess() {
  process_.closeWriteChannel();
  // The game ends with its input; killed, it could not report what it leaked.
  if (!process_.waitForFinished(kDeadlineMs)) process_.kill();
  process_.waitForFinished(kDeadlineMs);
}

bool DemoGameProcess::Start() {
  process_.start(program_, {"--size", "1920x1080", "--position", "0,0", "--stdin"});
  return process_.waitForStarted(kDeadlineMs) &&
         x_desktop::WaitForWindow(process_.processId(), QSize(1920, 1080)).has_value();
}

void DemoGameProcess::ShowSubtitle(const QString& text) {
  process_.write((text + "\n").toUtf8());
  process_.waitForBytesWritten(kDeadlineMs);
}
