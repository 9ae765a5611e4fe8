/*
 * Listens on a Unix socket in a temporary folder, named as the session bus address, and on a
 * background thread accepts and at once closes each client while counting it. The accept loop and
 * the count share mutex_, so connections() can also drain clients the thread has not reached yet.
 * The constructor sets the address variable before starting the thread; the destructor joins the
 * thread, then closes the socket and restores the variable.
 */
#include "support/refusing_session_bus.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

RefusingSessionBus::RefusingSessionBus() : previousAddress_(qgetenv("DBUS_SESSION_BUS_ADDRESS")) {
  const QByteArray path = dir_.filePath("bus").toLocal8Bit();
  socket_ = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.constData(), sizeof(address.sun_path) - 1);
  bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  listen(socket_, 16);
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + path);
  thread_ = std::thread([this] { Serve(); });
}

RefusingSessionBus::~RefusingSessionBus() {
  stop_ = true;
  thread_.join();
  close(socket_);
  qputenv("DBUS_SESSION_BUS_ADDRESS", previousAddress_);
}

int RefusingSessionBus::connections() {
  const std::lock_guard lock(mutex_);
  RefuseWaiting();
  return connections_;
}

void RefusingSessionBus::Serve() {
  while (!stop_) {
    pollfd waiting{socket_, POLLIN, 0};
    // The 50 ms timeout lets the loop notice stop_ soon after the destructor sets it.
    if (poll(&waiting, 1, 50) <= 0) continue;
    const std::lock_guard lock(mutex_);
    RefuseWaiting();
  }
}

void RefusingSessionBus::RefuseWaiting() {
  pollfd waiting{socket_, POLLIN, 0};
  while (poll(&waiting, 1, 0) > 0) {
    const int client = accept(socket_, nullptr, nullptr);
    if (client < 0) return;
    ++connections_;
    close(client);
  }
}
