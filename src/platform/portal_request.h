#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <functional>

// The desktop portal (xdg-desktop-portal) on the session bus.
inline constexpr char kPortalService[] = "org.freedesktop.portal.Desktop";
inline constexpr char kPortalPath[] = "/org/freedesktop/portal/desktop";

// One call of the desktop portal whose outcome comes later, perhaps after a dialog: the call
// names a Request object, and that object's Response signal carries the answer. The request
// lives until it was answered, as a child of the object it reports to.
class PortalRequest : public QObject {
  Q_OBJECT

 public:
  // Response code 0 is a yes; anything else (the player cancelled, the desktop ended the
  // interaction, the call failed) a no.
  using Answer = std::function<void(uint code, const QVariantMap& results)>;

  // Calls `method` of the portal's `interface` with `arguments`, whose last one is the options
  // (a handle token is added to them), and hands the Response to `answer`.
  static void Send(QDBusConnection bus, const QString& interface, const QString& method,
                   QVariantList arguments, Answer answer, QObject* owner);

  // A name for the portal's object paths that this process has not used yet.
  static QString NewToken();

 private slots:
  void OnResponse(uint code, const QVariantMap& results);

 private:
  PortalRequest(QDBusConnection bus, Answer answer, QObject* owner);

  QDBusConnection bus_;
  Answer answer_;
  QString path_;
  bool finished_ = false;
};
