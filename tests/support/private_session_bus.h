#pragma once

#include <QProcess>
#include <QString>

// A D-Bus session bus of the test's own (dbus-daemon), for peers the test plays itself.
class PrivateSessionBus {
 public:
  PrivateSessionBus();
  ~PrivateSessionBus();

  // Empty when the daemon did not start.
  const QString& address() const { return address_; }

 private:
  QProcess daemon_;
  QString address_;
};
