/*
 * Runs the demo game as a child process with its output forwarded, passes size, position and
 * --stdin, and waits for its window. ShowSubtitle feeds one line to its standard input.
 * Destruction closes that input so the game ends by itself, and kills it only after the deadline.
 */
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
  // The second wait reaps the game after a kill.
  process_.waitForFinished(kDeadlineMs);
}

bool DemoGameProcess::Start(const QSize& size, const QPoint& position) {
  process_.start(
      program_, {"--size", QStringLiteral("%1x%2").arg(size.width()).arg(size.height()),
                 "--position", QStringLiteral("%1,%2").arg(position.x()).arg(position.y()),
                 "--stdin"});
  // A started process is not enough; the window must also appear at the requested size.
  return process_.waitForStarted(kDeadlineMs) &&
         x_desktop::WaitForWindow(process_.processId(), size).has_value();
}

void DemoGameProcess::ShowSubtitle(const QString& text) {
  process_.write((text + "\n").toUtf8());
  process_.waitForBytesWritten(kDeadlineMs);
}
