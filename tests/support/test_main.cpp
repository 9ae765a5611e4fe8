#include <gtest/gtest.h>

#include <QApplication>

// Widget and painting tests need a QApplication. Unit tests run on the offscreen platform, so
// they never depend on (nor crowd) an X server; end-to-end tests use the real display.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("VARNOLET_E2E") || qEnvironmentVariableIsEmpty("DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  // Tests never reach the user's own keychain: only the keychain tests get a bus, a private one.
  if (qEnvironmentVariableIsEmpty("VARNOLET_TEST_KEYRING")) {
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/varnolet-test-bus");
  }
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
