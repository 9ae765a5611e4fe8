/*
 * Starts a dbus-daemon whose first output line is its bus address, kept as address_; the
 * destructor terminates it.
 */
#include "support/private_session_bus.h"

PrivateSessionBus::PrivateSessionBus() {
  daemon_.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
  // When either wait runs out after 5 seconds, the address stays empty.
  if (daemon_.waitForStarted(5000) && daemon_.waitForReadyRead(5000)) {
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
  }
}

PrivateSessionBus::~PrivateSessionBus() {
  daemon_.terminate();
  daemon_.waitForFinished(3000);
}
