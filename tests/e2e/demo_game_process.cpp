#include "e2e/demo_game_process.h"

#include "e2e/x_desktop.h"
#include "support/temp_work_dir.h"

DemoGameProcess::DemoGameProcess() { process_.setProcessChannelMode(QProcess::ForwardedChannels); }

DemoGameProcess::~DemoGameProcess() {
  process_.closeWriteChannel();
  if (!process_.waitForFinished(3000)) process_.kill();
  process_.waitForFinished(3000);
}

bool DemoGameProcess::Start(const QSize& size, const QPoint& position) {
  process_.start(
      RunDir() + "/varnolet-demo-game",
      {"--size", QStringLiteral("%1x%2").arg(size.width()).arg(size.height()), "--position",
       QStringLiteral("%1,%2").arg(position.x()).arg(position.y()), "--stdin"});
  return process_.waitForStarted(5000) &&
         x_desktop::WaitForWindow(process_.processId(), size, 10000).has_value();
}

void DemoGameProcess::ShowSubtitle(const QString& text) {
  process_.write((text + "\n").toUtf8());
  process_.waitForBytesWritten(1000);
}
