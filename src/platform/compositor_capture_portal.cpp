#include <unistd.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QElapsedTimer>
#include <QObject>
#include <functional>
#include <optional>

#include "platform/compositor_capture.h"
#include "platform/file_util.h"
#include "platform/pipewire_frames.h"
#include "platform/portal_request.h"
#include "platform/screencast_band.h"

namespace {

const QString kScreenCastInterface = QStringLiteral("org.freedesktop.portal.ScreenCast");
const QString kSessionInterface = QStringLiteral("org.freedesktop.portal.Session");
// The portal's permission to record the same screen again without asking: each recording's
// token is kept for the next one, so the player chooses the screen once.
const QString kRestoreTokenPath = QStringLiteral("data/screencast_token.txt");
// The portal's source types and cursor modes are bit masks.
constexpr uint kSourceMonitor = 1;
constexpr uint kCursorHidden = 1;
// Kept until the player revokes it in the desktop's settings.
constexpr uint kPersistUntilRevoked = 2;
// The portal version that restores a recording by token.
constexpr uint kRestoreVersion = 4;
// A stream that brought no frame this long after it was connected is taken as refused.
constexpr qint64 kFirstFrameWaitMs = 3000;

struct PortalStream {
  uint node = 0;
  // Where the monitor lies on the desktop; empty where the portal does not say.
  QRect monitor;
};

// The first of the streams a started session gives (a(ua{sv})).
std::optional<PortalStream> FirstStream(const QVariant& streams) {
  if (streams.metaType() != QMetaType::fromType<QDBusArgument>()) return std::nullopt;
  const QDBusArgument list = streams.value<QDBusArgument>();
  list.beginArray();
  if (list.atEnd()) return std::nullopt;
  PortalStream stream;
  QVariantMap properties;
  list.beginStructure();
  list >> stream.node >> properties;
  list.endStructure();
  stream.monitor = QRect(qdbus_cast<QPoint>(properties.value(QStringLiteral("position"))),
                         qdbus_cast<QSize>(properties.value(QStringLiteral("size"))));
  return stream;
}

// Desktops without a way of their own: the desktop portal's screencast. The desktop asks the
// player which screen to share the first time, so everything here is answered later, never
// waited for: the band is black until the stream's first frame, and unreadable once the player or
// the desktop said no. The whole monitor is streamed, in this process's memory, and each frame's
// band cut out of it.
class PortalScreenCast : public QObject, public CompositorCapture {
  Q_OBJECT

 public:
  explicit PortalScreenCast(QDBusConnection bus) : bus_(std::move(bus)) {
    restoreToken_ =
        QString::fromUtf8(ReadWholeFile(kRestoreTokenPath).value_or(QByteArray())).trimmed();
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QLatin1String(kPortalService), QLatin1String(kPortalPath),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"));
    ask << kScreenCastInterface;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(ask), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* reply) {
              reply->deleteLater();
              const QDBusPendingReply<QVariantMap> properties = *reply;
              if (properties.isError()) {
                return Refuse(QStringLiteral("the desktop portal has no screencast"));
              }
              CreateSession(properties.value());
            });
  }

  ~PortalScreenCast() override {
    frames_.reset();
    if (session_.isEmpty()) return;
    bus_.send(QDBusMessage::createMethodCall(QLatin1String(kPortalService), session_,
                                             kSessionInterface, QStringLiteral("Close")));
  }

  QImage Grab(const QRect& rect) override {
    if (refused_) return {};
    return frames_ ? frames_->NewestBand(monitor_, rect) : QImage();
  }

  // Still asking the player, or the stream has brought no frame yet.
  bool CopyPending() const override {
    if (refused_) return false;
    if (!frames_) return true;
    return !frames_->HasFrame() && !frames_->Ended() && sinceStream_.elapsed() <= kFirstFrameWaitMs;
  }

 private slots:
  void OnSessionClosed() {
    session_.clear();
    Refuse(QStringLiteral("the desktop ended the screencast"));
  }

 private:
  void CreateSession(const QVariantMap& properties) {
    if ((properties.value(QStringLiteral("AvailableSourceTypes")).toUInt() & kSourceMonitor) == 0) {
      return Refuse(QStringLiteral("the desktop portal cannot share a monitor"));
    }
    QVariantMap options{{QStringLiteral("types"), kSourceMonitor},
                        {QStringLiteral("multiple"), false}};
    if (properties.value(QStringLiteral("AvailableCursorModes")).toUInt() & kCursorHidden) {
      options.insert(QStringLiteral("cursor_mode"), kCursorHidden);
    }
    if (properties.value(QStringLiteral("version")).toUInt() >= kRestoreVersion) {
      options.insert(QStringLiteral("persist_mode"), kPersistUntilRevoked);
      if (!restoreToken_.isEmpty()) options.insert(QStringLiteral("restore_token"), restoreToken_);
    }
    Ask("CreateSession",
        {QVariantMap{{QStringLiteral("session_handle_token"), PortalRequest::NewToken()}}},
        [this, options](const QVariantMap& results) {
          const QVariant handle = results.value(QStringLiteral("session_handle"));
          session_ = handle.metaType() == QMetaType::fromType<QDBusObjectPath>()
                         ? handle.value<QDBusObjectPath>().path()
                         : handle.toString();
          bus_.connect(QLatin1String(kPortalService), session_, kSessionInterface,
                       QStringLiteral("Closed"), this, SLOT(OnSessionClosed()));
          SelectSources(options);
        });
  }

  void SelectSources(const QVariantMap& options) {
    Ask("SelectSources", {QVariant::fromValue(QDBusObjectPath(session_)), options},
        [this](const QVariantMap&) { Start(); });
  }

  void Start() {
    // No parent window: the dialog is the desktop's own.
    Ask("Start", {QVariant::fromValue(QDBusObjectPath(session_)), QString(), QVariantMap()},
        [this](const QVariantMap& results) {
          const QString token = results.value(QStringLiteral("restore_token")).toString();
          if (!token.isEmpty() && token != restoreToken_) {
            restoreToken_ = token;
            if (!WriteFileAtomically(kRestoreTokenPath, token.toUtf8(), true)) {
              qWarning("The screencast's permission could not be kept in %s",
                       qPrintable(kRestoreTokenPath));
            }
          }
          const std::optional<PortalStream> stream =
              FirstStream(results.value(QStringLiteral("streams")));
          if (!stream) return Refuse(QStringLiteral("the desktop portal gave no stream"));
          monitor_ = stream->monitor;
          OpenRemote(stream->node);
        });
  }

  // PipeWire through the connection the portal opens for this session: the only one that may
  // see the stream where the desktop confines its clients.
  void OpenRemote(uint node) {
    QDBusMessage open =
        QDBusMessage::createMethodCall(QLatin1String(kPortalService), QLatin1String(kPortalPath),
                                       kScreenCastInterface, QStringLiteral("OpenPipeWireRemote"));
    open << QVariant::fromValue(QDBusObjectPath(session_)) << QVariantMap();
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(open), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, node](QDBusPendingCallWatcher* reply) {
              reply->deleteLater();
              const QDBusPendingReply<QDBusUnixFileDescriptor> remote = *reply;
              if (refused_) return;
              if (remote.isError() || !remote.value().isValid()) {
                return Refuse(QStringLiteral("the desktop portal opened no PipeWire connection"));
              }
              QString problem;
              frames_ =
                  PipeWireFrames::Connect(node, &problem, ::dup(remote.value().fileDescriptor()));
              if (!frames_) return Refuse(problem);
              sinceStream_.start();
            });
  }

  // A portal request; `next` runs on a yes, a no ends the recording.
  void Ask(const char* method, const QVariantList& arguments,
           std::function<void(const QVariantMap&)> next) {
    PortalRequest::Send(
        bus_, kScreenCastInterface, QLatin1String(method), arguments,
        [this, method, next](uint code, const QVariantMap& results) {
          if (refused_) return;
          if (code != 0) {
            return Refuse(
                QStringLiteral("%1 was answered no (%2)").arg(QLatin1String(method)).arg(code));
          }
          next(results);
        },
        this);
  }

  void Refuse(const QString& why) {
    if (refused_) return;
    refused_ = true;
    frames_.reset();
    qWarning("The desktop portal's screencast stops: %s", qPrintable(why));
  }

  QDBusConnection bus_;
  QString restoreToken_;
  QString session_;
  QRect monitor_;
  bool refused_ = false;
  QElapsedTimer sinceStream_;
  std::unique_ptr<PipeWireFrames> frames_;
};

}  // namespace

std::unique_ptr<CompositorCapture> OpenPortalScreenCast() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  QDBusConnectionInterface* names = bus.isConnected() ? bus.interface() : nullptr;
  const QString service = QLatin1String(kPortalService);
  if (names == nullptr || (!names->isServiceRegistered(service).value() &&
                           !names->activatableServiceNames().value().contains(service))) {
    return nullptr;
  }
  return std::make_unique<PortalScreenCast>(std::move(bus));
}

#include "compositor_capture_portal.moc"
