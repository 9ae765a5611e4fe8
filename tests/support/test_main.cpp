#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The offscreen platform's one screen, as large as VARNOLET_TEST_SCREEN says ("1366x768"), by
// default a common desktop of 1920 × 1080 (the platform's own default, 800 × 600, is smaller than
// several windows).
QByteArray OffscreenPlatform(const QTemporaryDir& dir) {
  const QByteArray asked = qgetenv("VARNOLET_TEST_SCREEN");
  const QList<QByteArray> size = (asked.isEmpty() ? QByteArray("1920x1080") : asked).split('x');
  const QString path = dir.filePath("screen.json");
  QFile config(path);
  if (!config.open(QIODevice::WriteOnly)) return "offscreen";
  config.write(R"({"screens": [{"name": "test", "x": 0, "y": 0, "width": )" + size.value(0) +
               R"(, "height": )" + size.value(1) + R"(, "logicalDpi": 96, "dpr": 1}]})");
  return "offscreen:configfile=" + path.toLocal8Bit();
}

}  // namespace

// Widget and painting tests need a QApplication. Unit tests run on the offscreen platform, so
// they never depend on (nor crowd) an X server; end-to-end tests use the real display.
int main(int argc, char** argv) {
  const QTemporaryDir screenDir;
  if (qEnvironmentVariableIsEmpty("VARNOLET_E2E") || qEnvironmentVariableIsEmpty("DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", OffscreenPlatform(screenDir));
  }
  // Tests never reach the user's own keychain: only the keychain tests get a bus, a private one.
  if (qEnvironmentVariableIsEmpty("VARNOLET_TEST_KEYRING")) {
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/varnolet-test-bus");
  }
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
