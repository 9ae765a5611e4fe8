/*
 * Binds the program's shortcuts through the desktop portal over D-Bus and turns the portal's
 * Activated signals back into pressed(id). Open makes sure the portal answers for the
 * GlobalShortcuts interface. Take records each shortcut and, on its first call, schedules
 * CreateSession. When the session is granted, OnSessionCreated sends every recorded shortcut in
 * one BindShortcuts call. PortalTrigger writes a key in the portal's trigger notation.
 */
#include "platform/global_shortcuts_portal.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QTimer>

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
// The longest wait for each blocking portal call, in milliseconds; the event loop stalls
// meanwhile.
constexpr int kAnswerMs = 2000;

// Where the portal puts the request a call makes, known before the call so that its answer
// cannot be missed: the caller's unique name without the colon, dots as underscores.
QString RequestPath(const QDBusConnection& bus, const QString& token) {
  // The unique name, e.g. ":1.42", becomes "1_42", giving the path …/request/1_42/<token>.
  QString sender = bus.baseService().mid(1);
  sender.replace(u'.', u'_');
  return kPath + QStringLiteral("/request/") + sender + u'/' + token;
}

}  // namespace

// Writes a shortcut as the D-Bus structure of a string and a string-to-variant map, the form
// BindShortcuts takes.
QDBusArgument& operator<<(QDBusArgument& argument, const PortalGlobalShortcuts::Shortcut& shortcut) {
  argument.beginStructure();
  argument << shortcut.name << shortcut.properties;
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument,
                                PortalGlobalShortcuts::Shortcut& shortcut) {
  argument.beginStructure();
  argument >> shortcut.name >> shortcut.properties;
  argument.endStructure();
  return argument;
}

QString PortalTrigger(const ShortcutKey& key) {
  QString name;
  if (key.key >= Qt::Key_A && key.key <= Qt::Key_Z) {
    name = QChar(u'a' + (key.key - Qt::Key_A));
  } else if (key.key >= Qt::Key_0 && key.key <= Qt::Key_9) {
    name = QChar(u'0' + (key.key - Qt::Key_0));
  } else if (key.key >= Qt::Key_F1 && key.key <= Qt::Key_F35) {
    // Function keys keep their number: Qt::Key_F12 gives "F12".
    name = QStringLiteral("F%1").arg(key.key - Qt::Key_F1 + 1);
  } else {
    static const std::pair<Qt::Key, const char*> kNamedKeys[] = {
        {Qt::Key_Escape, "Escape"}, {Qt::Key_Tab, "Tab"},       {Qt::Key_Backspace, "BackSpace"},
        {Qt::Key_Return, "Return"}, {Qt::Key_Insert, "Insert"}, {Qt::Key_Delete, "Delete"},
        {Qt::Key_Pause, "Pause"},   {Qt::Key_Print, "Print"},   {Qt::Key_Home, "Home"},
        {Qt::Key_End, "End"},       {Qt::Key_Left, "Left"},     {Qt::Key_Up, "Up"},
        {Qt::Key_Right, "Right"},   {Qt::Key_Down, "Down"},     {Qt::Key_PageUp, "Page_Up"},
        {Qt::Key_PageDown, "Page_Down"}, {Qt::Key_Space, "space"}};
    for (const auto& [qtKey, keyName] : kNamedKeys) {
      if (qtKey == key.key) name = QLatin1String(keyName);
    }
  }
  // A key outside these groups gives no trigger, so Take sends only the description.
  if (name.isEmpty()) return {};
  QString trigger;
  const std::pair<Qt::KeyboardModifier, const char*> kModifiers[] = {
      {Qt::ControlModifier, "CTRL+"},
      {Qt::AltModifier, "ALT+"},
      {Qt::ShiftModifier, "SHIFT+"},
      {Qt::MetaModifier, "LOGO+"}};
  // Modifiers are written in a fixed order whatever was pressed: Ctrl+Shift+T gives
  // "CTRL+SHIFT+t".
  for (const auto& [modifier, prefix] : kModifiers) {
    if (key.modifiers.testFlag(modifier)) trigger += QLatin1String(prefix);
  }
  return trigger + name;
}

std::unique_ptr<PortalGlobalShortcuts> PortalGlobalShortcuts::Open(QDBusConnection bus) {
  if (!bus.isConnected() || bus.interface() == nullptr ||
      !bus.interface()->isServiceRegistered(kService).value()) {
    return nullptr;
  }
  // The portal runs on every desktop; only some desktops give it global shortcuts.
  QDBusMessage version = QDBusMessage::createMethodCall(
      kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  version << kInterface << QStringLiteral("version");
  // Reading the interface's version property fails where the portal lacks GlobalShortcuts, so
  // anything but a reply rules the portal out.
  if (bus.call(version, QDBus::Block, kAnswerMs).type() != QDBusMessage::ReplyMessage) {
    return nullptr;
  }
  // The Shortcut types must be registered before OnSessionCreated puts a list of them into a
  // message.
  qDBusRegisterMetaType<Shortcut>();
  qDBusRegisterMetaType<QList<Shortcut>>();
  return std::unique_ptr<PortalGlobalShortcuts>(new PortalGlobalShortcuts(std::move(bus)));
}

PortalGlobalShortcuts::PortalGlobalShortcuts(QDBusConnection bus) : bus_(std::move(bus)) {}

GlobalShortcuts::Grab PortalGlobalShortcuts::Take(int id, const ShortcutKey& key,
                                                  const QString& description) {
  // The portal names shortcuts by string, so the id's decimal form is the name, and idsByName_
  // maps it back in OnActivated.
  const QString name = QString::number(id);
  QVariantMap properties{{QStringLiteral("description"), description}};
  if (const QString trigger = PortalTrigger(key); !trigger.isEmpty()) {
    properties.insert(QStringLiteral("preferred_trigger"), trigger);
  }
  shortcuts_.push_back({name, properties});
  idsByName_[name] = id;
  // Only the first Take schedules the session; the zero-delay timer lets the other Takes of this
  // turn join shortcuts_ before the session is asked for.
  if (!sessionAsked_) {
    sessionAsked_ = true;
    QTimer::singleShot(0, this, &PortalGlobalShortcuts::CreateSession);
  }
  return Grab::kGrabbed;
}

void PortalGlobalShortcuts::CreateSession() {
  const QString token = QStringLiteral("varnolet_session");
  // The Response handler is connected before the call, on the path the portal will use, so a quick
  // answer cannot arrive unheard.
  bus_.connect(kService, RequestPath(bus_, token), kRequestInterface, QStringLiteral("Response"),
               this, SLOT(OnSessionCreated(uint, QVariantMap)));
  QDBusMessage call =
      QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("CreateSession"));
  call << QVariantMap{{QStringLiteral("handle_token"), token},
                      {QStringLiteral("session_handle_token"), QStringLiteral("varnolet")}};
  // A reply only means the request was accepted; the session itself arrives in the Response signal
  // handled by OnSessionCreated.
  const QDBusMessage reply = bus_.call(call, QDBus::Block, kAnswerMs);
  if (reply.type() != QDBusMessage::ReplyMessage) {
    qWarning("The desktop portal refused a shortcut session: %s", qPrintable(reply.errorMessage()));
  }
}

void PortalGlobalShortcuts::OnSessionCreated(uint response, const QVariantMap& results) {
  // Any nonzero code leaves sessionPath_ empty and nothing bound.
  if (response != 0) return;  // declined: the control window still works
  // Older portals hand the session's path over as a string.
  const QVariant handle = results.value(QStringLiteral("session_handle"));
  sessionPath_ = handle.canConvert<QDBusObjectPath>() ? handle.value<QDBusObjectPath>().path()
                                                      : handle.toString();
  // Activated is subscribed on the portal object for any session; OnActivated filters by
  // sessionPath_.
  bus_.connect(kService, kPath, kInterface, QStringLiteral("Activated"), this,
               SLOT(OnActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
  const QList<Shortcut> shortcuts(shortcuts_.begin(), shortcuts_.end());
  QDBusMessage bind =
      QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("BindShortcuts"));
  // The arguments are the session, all the shortcuts, an empty parent-window identifier and the
  // request options.
  bind << QVariant::fromValue(QDBusObjectPath(sessionPath_)) << QVariant::fromValue(shortcuts)
       << QString()
       << QVariantMap{{QStringLiteral("handle_token"), QStringLiteral("varnolet_bind")}};
  const QDBusMessage reply = bus_.call(bind, QDBus::Block, kAnswerMs);
  if (reply.type() != QDBusMessage::ReplyMessage) {
    qWarning("The desktop portal refused the shortcuts: %s", qPrintable(reply.errorMessage()));
  }
}

void PortalGlobalShortcuts::OnActivated(const QDBusObjectPath& session, const QString& name,
                                        qulonglong, const QVariantMap&) {
  // Activations for any other session are ignored.
  if (session.path() != sessionPath_) return;
  if (const auto found = idsByName_.find(name); found != idsByName_.end()) emit pressed(found->second);
}
