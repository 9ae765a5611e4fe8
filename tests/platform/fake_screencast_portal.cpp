// A desktop portal with a ScreenCast interface, for tests, on the session bus it is started with.
// It speaks the portal's request and response protocol and plays the desktop's part: a dialog in
// which the player chooses the screen (answered after --dialog-ms, or refused with --refuse),
// skipped for a restore token it issued (or was given with --accept-token). With --mutter the
// stream is Mutter's screencast of its primary monitor, as GNOME's portal backend records it, and
// the PipeWire remote a connection to the session's PipeWire; without, a stream no frame comes
// from. It reports each step on standard output, one line each.

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QDBusUnixFileDescriptor>
#include <QDir>
#include <QPoint>
#include <QSize>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <functional>

namespace {

// The object path every portal interface and handle path below hangs from.
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kMutterService = QStringLiteral("org.gnome.Mutter.ScreenCast");

// One entry of the streams result: a PipeWire node id and its properties, marshalled as a D-Bus
// structure of a uint and an a{sv} map.
struct Stream {
  uint node = 0;
  QVariantMap properties;
};

}  // namespace

// Lets Stream and QList<Stream> be held in QVariant for the D-Bus marshalling registered in main.
Q_DECLARE_METATYPE(Stream)

QDBusArgument& operator<<(QDBusArgument& argument, const Stream& stream) {
  argument.beginStructure();
  argument << stream.node << stream.properties;
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, Stream& stream) {
  argument.beginStructure();
  argument >> stream.node >> stream.properties;
  argument.endStructure();
  return argument;
}

namespace {

// Flushing after each line lets a reader on a pipe see it at once, since standard output is fully
// buffered when not a terminal.
void Report(const QString& line) {
  std::printf("%s\n", qPrintable(line));
  std::fflush(stdout);
}

// What the portal's option maps hold, as the report shows it: `key=value`, in the keys' order.
QString Describe(const QVariantMap& options) {
  // handle_token is left out; the rest come sorted by key because QVariantMap is ordered, e.g.
  // {types: 1, multiple: false} reports "multiple=false types=1".
  QStringList parts;
  for (auto it = options.begin(); it != options.end(); ++it) {
    if (it.key() == QLatin1String("handle_token")) continue;
    parts << it.key() + "=" + it.value().toString();
  }
  return parts.join(' ');
}

// The desktop's part as set on the command line; tokens holds the restore tokens the portal still
// accepts and grows as it issues new ones.
struct Behaviour {
  int dialogMs = 0;
  bool refuse = false;
  bool closeAfterStart = false;
  bool mutter = false;
  // The portal's source type bits, 1 for monitors and 2 for windows, both offered by default.
  uint sourceTypes = 1 | 2;
  QStringList tokens;
};

// The session object the portal makes for each CreateSession, closed by its client or when the
// client leaves the bus; the recording it started ends with it.
class Session : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Session")

 public:
  // Watches the calling client's unique bus name and closes the session when that name leaves the
  // bus.
  Session(const QDBusConnection& bus, const QString& client, QObject* parent)
      : QObject(parent), watcher_(client, bus, QDBusServiceWatcher::WatchForUnregistration) {
    connect(&watcher_, &QDBusServiceWatcher::serviceUnregistered, this, &Session::Close);
  }
  // Mutter's session recording for this one.
  QString recording;

 public slots:
  void Close() {
    // Clearing the watch first means a client leaving after an explicit Close cannot trigger a
    // second Close.
    watcher_.setWatchedServices({});
    Report(QStringLiteral("Close"));
    // Only a session that started a Mutter recording stops one.
    if (!recording.isEmpty()) {
      QDBusInterface(kMutterService, recording, kMutterService + ".Session", watcher_.connection())
          .call("Stop");
    }
    deleteLater();
  }

 private:
  QDBusServiceWatcher watcher_;
};

class ScreenCastPortal : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.ScreenCast")
  Q_PROPERTY(uint AvailableSourceTypes READ sourceTypes)
  Q_PROPERTY(uint AvailableCursorModes READ cursorModes)
  Q_PROPERTY(uint version READ version)

 public:
  ScreenCastPortal(QDBusConnection bus, Behaviour behaviour)
      : bus_(std::move(bus)), behaviour_(std::move(behaviour)) {}

  uint sourceTypes() const { return behaviour_.sourceTypes; }
  uint cursorModes() const { return 1 | 2; }
  uint version() const { return 4; }

 public slots:
  // Registers a Session at a path built from the caller and its session_handle_token, then answers
  // through the usual request.
  QDBusObjectPath CreateSession(const QVariantMap& options) {
    Report("CreateSession " + Describe(options));
    const QString path = HandlePath("session", options.value("session_handle_token").toString());
    // The Session is a child of the portal and watches the caller's unique name from the current
    // message.
    bus_.registerObject(path, new Session(bus_, message().service(), this),
                        QDBusConnection::ExportAllSlots);
    return Answer(options, {{"session_handle", path}});
  }

  QDBusObjectPath SelectSources(const QDBusObjectPath&, const QVariantMap& options) {
    Report("SelectSources " + Describe(options));
    // A known restore token is removed as it is used, so each token skips the dialog once; the
    // flag is shared by the portal and set by the most recent SelectSources.
    restoring_ = behaviour_.tokens.removeAll(options.value("restore_token").toString()) > 0;
    return Answer(options, {});
  }

  QDBusObjectPath Start(const QDBusObjectPath& session, const QString&,
                        const QVariantMap& options) {
    // The returned request path reaches the client before the timer fires, so the Response always
    // follows the method's reply.
    Report(restoring_ ? QStringLiteral("Start restored") : QStringLiteral("Start asks the player"));
    const QString request = HandlePath("request", options.value("handle_token").toString());
    const QString client = message().service();
    QTimer::singleShot(restoring_ ? 0 : behaviour_.dialogMs, this, [=, this] {
      // A cancelled dialog answers with response code 1 and no results.
      if (behaviour_.refuse) return Respond(client, request, 1, {});
      StartStream(session.path(), [=, this](const Stream& stream) {
        // Every successful start issues a fresh token such as token-1, token-2, which a later
        // SelectSources may use to skip the dialog.
        const QString token = QStringLiteral("token-%1").arg(++issued_);
        behaviour_.tokens << token;
        Respond(
            client, request, 0,
            {{"streams", QVariant::fromValue(QList<Stream>{stream})}, {"restore_token", token}});
        // Only the Closed signal is sent; the Session object and any recording stay until the
        // client closes it or leaves the bus.
        if (behaviour_.closeAfterStart) CloseSession(client, session.path());
      });
    });
    return QDBusObjectPath(request);
  }

  QDBusUnixFileDescriptor OpenPipeWireRemote(const QDBusObjectPath&, const QVariantMap&) {
    Report(QStringLiteral("OpenPipeWireRemote"));
    int ends[2] = {-1, -1};
    // With --mutter the client gets a connection to the session's PipeWire socket; without, one
    // end of a socket pair whose other end is kept open in silent_ and never written to.
    if (behaviour_.mutter) {
      ends[0] = ConnectToPipeWire();
    } else if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) == 0) {
      // A PipeWire that never answers.
      silent_ << ends[1];
    }
    // A failed connect or socketpair becomes a D-Bus error reply; the empty descriptor returned
    // alongside is not sent.
    if (ends[0] < 0) {
      sendErrorReply(QDBusError::Failed, QStringLiteral("no PipeWire"));
      return {};
    }
    // QDBusUnixFileDescriptor duplicates the descriptor, so the local copy is closed right after
    // wrapping it.
    QDBusUnixFileDescriptor remote(ends[0]);
    ::close(ends[0]);
    return remote;
  }

 private:
  // Follows the portal's handle path rule: sender ":1.42" with token "t1" gives
  // /org/freedesktop/portal/desktop/request/1_42/t1.
  QString HandlePath(const QString& kind, const QString& token) const {
    QString sender = message().service().mid(1);
    sender.replace('.', '_');
    return kPortalPath + "/" + kind + "/" + sender + "/" + token;
  }

  // The yes to a request that needs no dialog, sent right after the method's reply.
  QDBusObjectPath Answer(const QVariantMap& options, const QVariantMap& results) {
    // The request path comes from the caller's handle_token; the method reply is sent when the
    // slot returns, before the zero-delay timer runs and sends the Response.
    const QString request = HandlePath("request", options.value("handle_token").toString());
    const QString client = message().service();
    QTimer::singleShot(0, this, [=, this] { Respond(client, request, 0, results); });
    return QDBusObjectPath(request);
  }

  void Respond(const QString& client, const QString& request, uint code,
               const QVariantMap& results) {
    // A targeted signal is delivered only to the client, emitted from the request object's path.
    QDBusMessage response = QDBusMessage::createTargetedSignal(
        client, request, "org.freedesktop.portal.Request", "Response");
    response << code << results;
    bus_.send(response);
  }

  void CloseSession(const QString& client, const QString& session) {
    QDBusMessage closed = QDBusMessage::createTargetedSignal(
        client, session, "org.freedesktop.portal.Session", "Closed");
    closed << QVariantMap();
    bus_.send(closed);
    Report(QStringLiteral("Session ended by the desktop"));
  }

  // Mutter's recording of its primary monitor, as GNOME's portal backend starts it, or a stream
  // of nothing.
  void StartStream(const QString& portalSession, std::function<void(const Stream&)> started) {
    // Without --mutter the stream is node 0 at 0,0 sized 1920x1080, with no source_type, and it
    // starts at once.
    if (!behaviour_.mutter) {
      return started({0, {{"position", QPoint(0, 0)}, {"size", QSize(1920, 1080)}}});
    }
    QDBusInterface screenCast(kMutterService, "/org/gnome/Mutter/ScreenCast", kMutterService, bus_);
    // Both calls are made before either reply is checked; if Mutter refuses, `started` is never
    // called and the client gets no Response.
    const QDBusReply<QDBusObjectPath> session = screenCast.call("CreateSession", QVariantMap());
    QDBusInterface mutterSession(kMutterService, session.value().path(),
                                 kMutterService + ".Session", bus_);
    const QDBusReply<QDBusObjectPath> stream =
        mutterSession.call("RecordMonitor", QString(), QVariantMap{{"cursor-mode", 0u}});
    if (!session.isValid() || !stream.isValid()) {
      Report("Mutter refused: " + stream.error().message());
      return;
    }
    // Ties the Mutter session to the portal session so that closing the portal session stops the
    // recording.
    if (auto* recorded = qobject_cast<Session*>(bus_.objectRegisteredAt(portalSession))) {
      recorded->recording = session.value().path();
    }
    // One pending stream path and callback are kept, so a second Mutter start before the first
    // stream arrives replaces them.
    streamPath_ = stream.value().path();
    started_ = std::move(started);
    // Subscribes before calling Start, so a PipeWireStreamAdded signal sent during Start is not
    // missed.
    bus_.connect(kMutterService, streamPath_, kMutterService + ".Stream", "PipeWireStreamAdded",
                 this, SLOT(OnMutterStream(uint)));
    mutterSession.call("Start");
  }

  static int ConnectToPipeWire() {
    const QByteArray path =
        QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).filePath("pipewire-0").toLocal8Bit();
    // Close-on-exec keeps the socket out of any child process.
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path is zero-filled above and copied at most one byte short, so it stays terminated; a
    // longer runtime path is cut short and then fails to connect.
    std::strncpy(address.sun_path, path.constData(), sizeof(address.sun_path) - 1);
    if (socket >= 0 &&
        ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
      return socket;
    }
    if (socket >= 0) ::close(socket);
    return -1;
  }

 private slots:
  // Where the monitor lies comes from Mutter's stream, as the backend passes it on.
  void OnMutterStream(uint node) {
    // Reads the stream's Parameters property synchronously to get the monitor's position and size
    // for the streams result.
    QDBusMessage get = QDBusMessage::createMethodCall(kMutterService, streamPath_,
                                                      "org.freedesktop.DBus.Properties", "Get");
    get << kMutterService + ".Stream"
        << "Parameters";
    const QDBusReply<QDBusVariant> reply = bus_.call(get);
    const auto parameters = qdbus_cast<QVariantMap>(reply.value().variant());
    const auto position = qdbus_cast<QPoint>(parameters.value("position"));
    const auto size = qdbus_cast<QSize>(parameters.value("size"));
    Report(QStringLiteral("Mutter's stream at %1,%2 %3x%4")
               .arg(position.x())
               .arg(position.y())
               .arg(size.width())
               .arg(size.height()));
    // Source type 1 marks the stream as a monitor.
    started_({node, {{"position", position}, {"size", size}, {"source_type", 1u}}});
  }

 private:
  QDBusConnection bus_;
  Behaviour behaviour_;
  // Set by SelectSources and read by the following Start.
  bool restoring_ = false;
  int issued_ = 0;
  // Peer ends of the socket pairs handed out, kept so the clients' ends never see the other side
  // close.
  QList<int> silent_;
  QString streamPath_;
  std::function<void(const Stream&)> started_;
};

}  // namespace

// Parses the desktop's behaviour, registers the portal object and claims the portal's well-known
// name on the session bus, then serves until killed.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCommandLineParser parser;
  parser.addOptions({{"dialog-ms", "How long the player takes to choose.", "ms", "0"},
                     {"refuse", "The player cancels the dialog."},
                     {"close-after-start", "The desktop ends the session once it started."},
                     {"mutter", "Streams Mutter's primary monitor."},
                     {"source-types", "The source types offered (bit mask).", "mask", "3"},
                     {"accept-token", "A restore token the desktop still holds.", "token"}});
  parser.process(app);
  // Registration must come before any Response carrying streams, so QList<Stream> can be
  // marshalled as a(ua{sv}).
  qDBusRegisterMetaType<Stream>();
  qDBusRegisterMetaType<QList<Stream>>();
  Behaviour behaviour;
  // A non-numeric value reads as 0, so the dialog then answers at once.
  behaviour.dialogMs = parser.value("dialog-ms").toInt();
  behaviour.refuse = parser.isSet("refuse");
  behaviour.closeAfterStart = parser.isSet("close-after-start");
  behaviour.mutter = parser.isSet("mutter");
  behaviour.sourceTypes = parser.value("source-types").toUInt();
  behaviour.tokens = parser.values("accept-token");

  QDBusConnection bus = QDBusConnection::sessionBus();
  ScreenCastPortal portal(bus, behaviour);
  // The object is registered before the name is claimed, so a client that sees the name can
  // already call it; failure of either exits with status 1.
  if (!bus.registerObject(kPortalPath, &portal,
                          QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties) ||
      !bus.registerService("org.freedesktop.portal.Desktop")) {
    Report("cannot serve on the session bus: " + bus.lastError().message());
    return 1;
  }
  // Printed only after both registrations succeed, so a reader of standard output can wait for
  // this line before calling the portal.
  Report(QStringLiteral("ready"));
  return app.exec();
}

#include "fake_screencast_portal.moc"
