#include "platform/portal_request.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {

const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
// Not the portal's: the call itself failed, so no Response will come.
constexpr uint kCallFailed = 2;

// The path of the Request object the portal makes for a call with `token`: built from the
// caller's unique name, ":1.42" becoming "1_42" (portals since 0.9; older ones are long gone).
QString RequestPath(const QDBusConnection& bus, const QString& token) {
  QString sender = bus.baseService().mid(1);
  sender.replace(QLatin1Char('.'), QLatin1Char('_'));
  return QStringLiteral("%1/request/%2/%3").arg(QLatin1String(kPortalPath), sender, token);
}

}  // namespace

PortalRequest::PortalRequest(QDBusConnection bus, Answer answer, QObject* owner)
    : QObject(owner), bus_(std::move(bus)), answer_(std::move(answer)) {}

QString PortalRequest::NewToken() {
  static int counter = 0;
  return QStringLiteral("varnolet%1").arg(++counter);
}

void PortalRequest::Send(QDBusConnection bus, const QString& interface, const QString& method,
                         QVariantList arguments, Answer answer, QObject* owner) {
  auto* request = new PortalRequest(bus, std::move(answer), owner);
  const QString token = NewToken();
  // Listening before the call: the Response may come before the call's reply is read.
  request->path_ = RequestPath(bus, token);
  bus.connect(QLatin1String(kPortalService), request->path_, kRequestInterface,
              QStringLiteral("Response"), request, SLOT(OnResponse(uint, QVariantMap)));
  QVariantMap options = arguments.takeLast().toMap();
  options.insert(QStringLiteral("handle_token"), token);
  arguments.append(options);
  QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(kPortalService),
                                                     QLatin1String(kPortalPath), interface, method);
  call.setArguments(arguments);
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), request);
  connect(watcher, &QDBusPendingCallWatcher::finished, request,
          [request, method](QDBusPendingCallWatcher* reply) {
            const QDBusPendingReply<QDBusObjectPath> handle = *reply;
            if (!handle.isError()) return;
            qWarning("The desktop portal refused %s: %s", qPrintable(method),
                     qPrintable(handle.error().message()));
            request->OnResponse(kCallFailed, {});
          });
}

void PortalRequest::OnResponse(uint code, const QVariantMap& results) {
  if (finished_) return;
  finished_ = true;
  bus_.disconnect(QLatin1String(kPortalService), path_, kRequestInterface,
                  QStringLiteral("Response"), this, SLOT(OnResponse(uint, QVariantMap)));
  deleteLater();
  answer_(code, results);
}
