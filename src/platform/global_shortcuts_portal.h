#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QVariantMap>
#include <map>
#include <memory>
#include <vector>

#include "platform/global_shortcuts.h"

// Global shortcuts through the desktop portal (org.freedesktop.portal.GlobalShortcuts): the
// desktop takes the keys from every window, native Wayland ones included. The portal binds all of
// a program's shortcuts in one request, so the shortcuts taken in one turn of the event loop are
// bound together at the next; the desktop may let the player confirm or change the keys then.
class PortalGlobalShortcuts : public GlobalShortcuts {
  Q_OBJECT

 public:
  // Null where the bus has no portal with global shortcuts.
  static std::unique_ptr<PortalGlobalShortcuts> Open(QDBusConnection bus);

  // Always taken: which keys the desktop gives is its own (and the player's) choice.
  Grab Take(int id, const ShortcutKey& key, const QString& description) override;

  // One shortcut as the portal lists it: its name and its description and preferred trigger.
  struct Shortcut {
    QString name;
    QVariantMap properties;
  };

 private slots:
  void OnSessionCreated(uint response, const QVariantMap& results);
  void OnActivated(const QDBusObjectPath& session, const QString& name, qulonglong timestamp,
                   const QVariantMap& options);

 private:
  explicit PortalGlobalShortcuts(QDBusConnection bus);
  void CreateSession();

  QDBusConnection bus_;
  std::vector<Shortcut> shortcuts_;
  std::map<QString, int> idsByName_;
  QString sessionPath_;
  bool sessionAsked_ = false;
};

// The trigger the portal is asked for, in the desktop shortcut notation ("CTRL+ALT+t"); empty for
// a key it has no name for, which leaves the choice to the player.
QString PortalTrigger(const ShortcutKey& key);

Q_DECLARE_METATYPE(PortalGlobalShortcuts::Shortcut)
QDBusArgument& operator<<(QDBusArgument& argument, const PortalGlobalShortcuts::Shortcut& shortcut);
const QDBusArgument& operator>>(const QDBusArgument& argument,
                                PortalGlobalShortcuts::Shortcut& shortcut);
