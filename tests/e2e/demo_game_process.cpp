#include "e2e/demo_game_process.h"

#include "e2e/x_desktop.h"

DemoGameProcess::DemoGameProcess(QString program) : program_(std::move(program)) {
  process_.setProcessChannelMode(QProcess::ForwardedChannels);
}

DemoGameProcess::~DemoGameProcess() {
  process_.closeWriteChannel();
  if (!process_.waitForFinished(3000)) process_.kill();
  process_.waitForFinished(3000);
}

bool DemoGameProcess::Start() {
  process_.start(program_, {"--size", "1920x1080", "--position", "0,0", "--stdin"});
  return process_.waitForStarted(5000) &&
         x_desktop::WaitForWindow(process_.processId(), QSize(1920, 1080), 10000).has_value();
}

void DemoGameProcess::ShowSubtitle(const QString& text) {
  process_.write((text + "\n").toUtf8());
  process_.waitForBytesWritten(1000);
}
