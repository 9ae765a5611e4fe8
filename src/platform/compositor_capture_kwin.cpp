#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

#include "platform/compositor_capture.h"
#include "platform/kwin_screenshot_image.h"
#include "platform/paced_copier.h"

namespace {

using namespace std::chrono_literals;

constexpr char kService[] = "org.kde.KWin";
constexpr char kPath[] = "/org/kde/KWin/ScreenShot2";
constexpr char kInterface[] = "org.kde.KWin.ScreenShot2";
constexpr char kConnectionName[] = "varnolet-kwin-screenshot";
// KWin answers at its next frame (70-400 ms for a band on a busy software-rendered desktop); a
// desktop that takes longer is treated as not answering.
constexpr int kCallTimeoutMs = 2000;
// The change check asks 30 times a second, but each copy costs KWin about as much processor time
// as it takes: copies back to back (which a 100 ms pace amounts to) cost KWin a quarter of a core
// more over a still subtitle, one every 250 ms a tenth; a new subtitle waits that much longer.
constexpr auto kPace = 250ms;
// Live reading has stopped when nobody asked for a second.
constexpr auto kRest = 1s;

// Reads the pipe until KWin closes its end; what came before the deadline when it never does.
QByteArray ReadToEnd(int fd, QDeadlineTimer deadline) {
  QByteArray bytes;
  char buffer[65536];
  while (true) {
    pollfd wait{fd, POLLIN, 0};
    if (::poll(&wait, 1, int(deadline.remainingTime())) <= 0) return bytes;
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got <= 0) return bytes;
    bytes.append(buffer, got);
  }
}

// One copy of `rect` through CaptureArea: KWin answers with the picture's description and writes
// its rows into the pipe after that. Null when KWin refuses or does not answer in time.
QImage CaptureArea(QDBusConnection& bus, const QRect& rect) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return {};
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, "CaptureArea");
  call << rect.x() << rect.y() << uint(rect.width()) << uint(rect.height())
       << QVariantMap{{"include-cursor", false}, {"native-resolution", false}}
       << QVariant::fromValue(QDBusUnixFileDescriptor(ends[1]));
  ::close(ends[1]);
  const QDeadlineTimer deadline(kCallTimeoutMs);
  const QDBusMessage reply = bus.call(call, QDBus::Block, kCallTimeoutMs);
  // The message holds a copy of the pipe's writing end: the end of the data comes only once KWin's
  // is the last one.
  call = QDBusMessage();
  QByteArray pixels;
  if (reply.type() == QDBusMessage::ReplyMessage) pixels = ReadToEnd(ends[0], deadline);
  ::close(ends[0]);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
  return KWinScreenShotImage(qdbus_cast<QVariantMap>(reply.arguments().first()), pixels);
}

class KWinScreenShot : public CompositorCapture {
 public:
  explicit KWinScreenShot(QDBusConnection bus)
      : bus_(std::move(bus)),
        copier_([this](const QRect& rect) { return CaptureArea(bus_, rect); }, kPace, kRest) {}

  QImage Grab(const QRect& rect) override { return copier_.Latest(rect); }
  bool CopyPending() const override { return copier_.Pending(); }

 private:
  QDBusConnection bus_;
  PacedCopier copier_;
};

// The session bus as libdbus finds it, read anew at each look; empty where there is none (then
// connecting would start a bus of its own).
QString SessionBusAddress() {
  const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
  if (!address.isEmpty()) return address;
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  const QString socket = QDir(runtime).filePath("bus");
  return !runtime.isEmpty() && QFile::exists(socket) ? "unix:path=" + socket : QString();
}

}  // namespace

std::unique_ptr<CompositorCapture> OpenKWinScreenShot() {
  const QString address = SessionBusAddress();
  if (address.isEmpty()) return nullptr;
  // A connection of its own: its calls block the copying thread only.
  QDBusConnection bus = QDBusConnection::connectToBus(address, kConnectionName);
  if (!bus.isConnected() || !bus.interface()->isServiceRegistered(kService).value() ||
      CaptureArea(bus, QRect(0, 0, 1, 1)).isNull()) {
    QDBusConnection::disconnectFromBus(kConnectionName);
    return nullptr;
  }
  return std::make_unique<KWinScreenShot>(std::move(bus));
}
