#include "platform/portal_request.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {

const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
// Not the portal's: the call itself failed, so no Response will come.
constexpr uint kCallFailed = 2;

}  // namespace

PortalRequest::PortalRequest(QDBusConnection bus, Answer answer, QObject* owner)
    : QObject(owner), bus_(std::move(bus)), answer_(std::move(answer)) {}

QString PortalRequest::NewToken() {
  static int counter = 0;
  return QStringLiteral("varnolet%1").arg(++counter);
}

QString PortalRequest::HandlePath(const QDBusConnection& bus, const QString& kind,
                                  const QString& token) {
  // The portal builds it from the caller's unique name, ":1.42" becoming "1_42".
  QString sender = bus.baseService().mid(1);
  sender.replace(QLatin1Char('.'), QLatin1Char('_'));
  return QStringLiteral("%1/%2/%3/%4").arg(QLatin1String(kPortalPath), kind, sender, token);
}

void PortalRequest::Send(QDBusConnection bus, const QString& interface, const QString& method,
                         QVariantList arguments, Answer answer, QObject* owner) {
  auto* request = new PortalRequest(bus, std::move(answer), owner);
  const QString token = NewToken();
  // Listening before the call: the Response may come before the call's reply is read.
  request->Listen(HandlePath(bus, QStringLiteral("request"), token));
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
            if (handle.isError()) {
              qWarning("The desktop portal refused %s: %s", qPrintable(method),
                       qPrintable(handle.error().message()));
              request->Finish(kCallFailed, {});
            } else if (!request->paths_.contains(handle.value().path())) {
              // Portals older than the handle token named the request otherwise.
              request->Listen(handle.value().path());
            }
          });
}

void PortalRequest::Listen(const QString& path) {
  paths_.append(path);
  bus_.connect(QLatin1String(kPortalService), path, kRequestInterface, QStringLiteral("Response"),
               this, SLOT(OnResponse(uint, QVariantMap)));
}

void PortalRequest::OnResponse(uint code, const QVariantMap& results) { Finish(code, results); }

void PortalRequest::Finish(uint code, const QVariantMap& results) {
  if (finished_) return;
  finished_ = true;
  for (const QString& path : paths_) {
    bus_.disconnect(QLatin1String(kPortalService), path, kRequestInterface,
                    QStringLiteral("Response"), this, SLOT(OnResponse(uint, QVariantMap)));
  }
  deleteLater();
  answer_(code, results);
}
