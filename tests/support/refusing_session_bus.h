#pragma once

#include <QByteArray>
#include <QTemporaryDir>
#include <atomic>
#include <mutex>
#include <thread>

// A socket that stands for the D-Bus session bus and hangs up on every client at once, so that
// each attempt to reach the system keychain fails quickly, as when the user declines the
// keyring's prompt, and is counted. Points DBUS_SESSION_BUS_ADDRESS at itself while it lives.
class RefusingSessionBus {
 public:
  RefusingSessionBus();
  ~RefusingSessionBus();
  RefusingSessionBus(const RefusingSessionBus&) = delete;
  RefusingSessionBus& operator=(const RefusingSessionBus&) = delete;

  // Clients that have connected so far, also those the serving thread has not taken yet.
  int connections();

 private:
  void Serve();
  // Takes and hangs up on every client waiting; called with mutex_ held.
  void RefuseWaiting();

  QTemporaryDir dir_;
  QByteArray previousAddress_;
  int socket_ = -1;
  std::atomic_bool stop_ = false;
  std::mutex mutex_;
  int connections_ = 0;
  std::thread thread_;
};
