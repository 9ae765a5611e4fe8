#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QObject>

#include "platform/compositor_capture.h"
#include "platform/pipewire_frames.h"

namespace {

const QString kService = QStringLiteral("org.gnome.Mutter.ScreenCast");
const QString kSessionInterface = QStringLiteral("org.gnome.Mutter.ScreenCast.Session");
const QString kStreamInterface = QStringLiteral("org.gnome.Mutter.ScreenCast.Stream");
// Mutter's cursor modes: the pointer is left out of the picture.
constexpr uint kCursorHidden = 0;
// A stream that brought no frame this long after it was asked for is taken as refused.
constexpr qint64 kFirstFrameWaitMs = 3000;

// GNOME: Mutter records an area of its stage into a PipeWire stream without asking the player
// (the interface is Mutter's own, for the desktop's tools). Only the band's area is recorded, and
// Mutter sends a frame only when that area changed, so a still subtitle costs nothing.
class MutterScreenCast : public QObject, public CompositorCapture {
  Q_OBJECT

 public:
  explicit MutterScreenCast(QDBusConnection bus) : bus_(std::move(bus)) {}
  ~MutterScreenCast() override { Stop(); }

  QImage Grab(const QRect& rect) override {
    if (!area_.contains(rect)) Record(area_.isEmpty() ? rect : area_.united(rect));
    return frames_ ? frames_->NewestBand(area_, rect) : QImage();
  }

  // The stream was asked for and has brought no frame yet, nor failed.
  bool CopyPending() const override {
    const bool frameless = !frames_ || !frames_->HasFrame();
    return frameless && !sessionPath_.isEmpty() && !(frames_ && frames_->Ended()) &&
           sinceRecord_.elapsed() <= kFirstFrameWaitMs;
  }

 private slots:
  void OnStreamAdded(uint nodeId) {
    QString problem;
    frames_ = PipeWireFrames::Connect(nodeId, &problem);
    if (!frames_) qWarning("Mutter's screencast: %s", qPrintable(problem));
  }

 private:
  void Record(const QRect& area) {
    Stop();
    area_ = area;
    sinceRecord_.start();
    QDBusInterface screenCast(kService, QStringLiteral("/org/gnome/Mutter/ScreenCast"), kService,
                              bus_);
    const QDBusReply<QDBusObjectPath> session =
        screenCast.call(QStringLiteral("CreateSession"), QVariantMap{});
    if (!session.isValid()) return;
    sessionPath_ = session.value().path();
    QDBusInterface sessionObject(kService, sessionPath_, kSessionInterface, bus_);
    const QDBusReply<QDBusObjectPath> stream = sessionObject.call(
        QStringLiteral("RecordArea"), area.x(), area.y(), area.width(), area.height(),
        QVariantMap{{QStringLiteral("cursor-mode"), kCursorHidden}});
    if (!stream.isValid()) {
      Stop();
      return;
    }
    bus_.connect(kService, stream.value().path(), kStreamInterface,
                 QStringLiteral("PipeWireStreamAdded"), this, SLOT(OnStreamAdded(uint)));
    if (!QDBusReply<void>(sessionObject.call(QStringLiteral("Start"))).isValid()) Stop();
  }

  void Stop() {
    frames_.reset();
    if (sessionPath_.isEmpty()) return;
    QDBusInterface(kService, sessionPath_, kSessionInterface, bus_).call(QStringLiteral("Stop"));
    sessionPath_.clear();
  }

  QDBusConnection bus_;
  QRect area_;
  QString sessionPath_;
  QElapsedTimer sinceRecord_;
  std::unique_ptr<PipeWireFrames> frames_;
};

}  // namespace

std::unique_ptr<CompositorCapture> OpenMutterScreenCast() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected() || bus.interface() == nullptr ||
      !bus.interface()->isServiceRegistered(kService).value()) {
    return nullptr;
  }
  return std::make_unique<MutterScreenCast>(std::move(bus));
}

#include "compositor_capture_mutter.moc"
