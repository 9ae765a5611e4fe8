/*
 * Reads standard input without blocking the GUI: a socket notifier on the descriptor triggers
 * reads of up to 4096 bytes. Complete lines are cut from a pending buffer, and a partial tail
 * waits for more bytes. At end of input or on an error, reading stops, the tail is reported, and
 * ended is emitted.
 */
#include "stdin_lines.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

StdinLines::StdinLines() : notifier_(STDIN_FILENO, QSocketNotifier::Read) {
  connect(&notifier_, &QSocketNotifier::activated, this, &StdinLines::ReadAvailable);
}

void StdinLines::ReadAvailable() {
  char buffer[4096];
  const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
  // An interrupted read or one with nothing ready is simply tried again at the next notification.
  if (count < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (count <= 0) {
    // Disabling the notifier stops further activations, so ended is emitted only once.
    notifier_.setEnabled(false);
    if (!pending_.isEmpty()) Report(std::exchange(pending_, {}));
    emit ended();
    return;
  }
  pending_.append(buffer, count);
  qsizetype lineEnd;
  while ((lineEnd = pending_.indexOf('\n')) >= 0) {
    Report(pending_.left(lineEnd));
    pending_.remove(0, lineEnd + 1);
  }
}

void StdinLines::Report(QByteArray line) {
  // Dropping the trailing carriage return makes input with Windows line ends read the same.
  if (line.endsWith('\r')) line.chop(1);
  emit lineRead(QString::fromUtf8(line));
}
