// Looking for KWin's screen copy where KWin is not: the answer is "none", and it comes quickly,
// since the capture looks again every few seconds. KWin itself is met in the Wayland end-to-end
// tests.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>

#include "platform/compositor_capture.h"
#include "support/refusing_session_bus.h"
#include "support/scoped_environment.h"

namespace {

constexpr int kQuickMs = 3000;

// A session bus of its own that nobody else serves on.
class PrivateBus {
 public:
  PrivateBus() {
    daemon_.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    if (daemon_.waitForReadyRead(5000)) address_ = daemon_.readLine().trimmed();
  }
  ~PrivateBus() {
    daemon_.terminate();
    daemon_.waitForFinished(3000);
  }
  QByteArray address() const { return address_; }

 private:
  QProcess daemon_;
  QByteArray address_;
};

void ExpectNoneQuickly(const char* where) {
  QElapsedTimer timer;
  timer.start();
  EXPECT_EQ(OpenKWinScreenShot(), nullptr) << where;
  EXPECT_LT(timer.elapsed(), kQuickMs) << where;
}

TEST(OpenKWinScreenShot, FindsNoneWithoutKWin) {
  QTemporaryDir runtime;
  const ScopedEnvironment runtimeDir("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
  {
    const ScopedEnvironment noAddress("DBUS_SESSION_BUS_ADDRESS", "");
    ExpectNoneQuickly("no session bus");
  }
  {
    RefusingSessionBus refusing;
    ExpectNoneQuickly("a session bus that hangs up");
    EXPECT_GE(refusing.connections(), 1) << "the bus was not asked";
  }
  PrivateBus bus;
  ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
  const ScopedEnvironment address("DBUS_SESSION_BUS_ADDRESS", bus.address());
  ExpectNoneQuickly("a session bus without KWin");
}

}  // namespace
