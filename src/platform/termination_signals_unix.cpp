/*
 * Turns SIGTERM and SIGINT into a call on the event loop. The signal handler writes one byte into
 * one end of a socket pair, and a QSocketNotifier on the other end wakes the loop, which runs the
 * callback outside the signal context.
 */
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <csignal>

#include "platform/termination_signals.h"

namespace {

// A signal handler may only write to a descriptor; the event loop reads the other end.
int signalPipe[2] = {-1, -1};

void WriteSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(signalPipe[0], &byte, 1);
}

}  // namespace

void InstallTerminationHandler(QObject* context, std::function<void()> onTerminate) {
  // Without the pair no handler is installed, and the signals keep their default action.
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, context);
  QObject::connect(notifier, &QSocketNotifier::activated, context,
                   [notifier, onTerminate = std::move(onTerminate)] {
                     char byte;
                     [[maybe_unused]] const ssize_t got = ::read(signalPipe[1], &byte, 1);
                     // Disabled after the first wake-up, so the callback runs once however many
                     // signals follow.
                     notifier->setEnabled(false);
                     onTerminate();
                   });
  struct sigaction action = {};
  action.sa_handler = WriteSignal;
  sigemptyset(&action.sa_mask);
  // Interrupted system calls resume instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}
