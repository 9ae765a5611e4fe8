/*
 * Runs PortalGlobalShortcuts against a fake GlobalShortcuts desktop portal on a private session
 * bus, using two named connections. The desktop connection exports the fake portal from a thread
 * of its own, and the program connection is the one handed to the code under test. Open leads to
 * CreateSession and Take leads to BindShortcuts. The fake answers each request with a Response
 * signal on the request's path, and its Press broadcasts an Activated signal that should surface
 * as GlobalShortcuts::pressed. The fake's session path and bound shortcuts are written on the
 * portal thread and read by the test thread under a mutex.
 */
#include "platform/global_shortcuts_portal.h"

#include <gtest/gtest.h>

#include <QDBusContext>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <atomic>
#include <mutex>

#include "support/private_session_bus.h"

namespace {

const QString kPortalPath = "/org/freedesktop/portal/desktop";
const QString kInterface = "org.freedesktop.portal.GlobalShortcuts";

// The desktop portal's global shortcuts as a desktop that has them answers: each request's answer
// comes as a Response signal on the request's own path, after the call returned. It serves from a
// thread of its own, as the program's calls block until their reply.
class FakeShortcutPortal : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.GlobalShortcuts")
  Q_PROPERTY(uint version READ version)

 public:
  explicit FakeShortcutPortal(QDBusConnection bus) : bus_(std::move(bus)) {}
  uint version() const { return 1; }

  // Atomic because the test thread sets it while CreateSession reads it on the portal thread; it
  // must be set before Open so that the session request sees it.
  std::atomic<uint> sessionResponse = 0;  // 0 grants, 1 is the player's refusal

  // Returns a copy under the lock, because the portal thread may be writing it.
  QString sessionPath() const {
    const std::lock_guard lock(mutex_);
    return sessionPath_;
  }
  QList<PortalGlobalShortcuts::Shortcut> bound() const {
    const std::lock_guard lock(mutex_);
    return bound_;
  }

  // Activated is broadcast from the portal path with the session path, the shortcut's name, a
  // fixed third argument and empty options, so the receiver must pick out its own session by path.
  void Press(const QString& session, const QString& name) {
    QDBusMessage signal = QDBusMessage::createSignal(kPortalPath, kInterface, "Activated");
    signal << QVariant::fromValue(QDBusObjectPath(session)) << name << qulonglong(1)
           << QVariantMap();
    bus_.send(signal);
  }

 public slots:
  // Builds the session path from the caller's unique name and its session_handle_token, remembers
  // it for Press and BindShortcuts, then answers with sessionResponse.
  QDBusObjectPath CreateSession(const QVariantMap& options) {
    const QString session = kPortalPath + "/session/" + CallerPart() + "/" +
                            options.value("session_handle_token").toString();
    {
      const std::lock_guard lock(mutex_);
      sessionPath_ = session;
    }
    return Answer(options, sessionResponse,
                  {{"session_handle", QVariant::fromValue(QDBusObjectPath(session))}});
  }

  // Shortcuts are recorded only for the last session created, so a refused or foreign session
  // binds nothing; the request itself is always answered with 0.
  QDBusObjectPath BindShortcuts(const QDBusObjectPath& session,
                                const QList<PortalGlobalShortcuts::Shortcut>& shortcuts,
                                const QString&, const QVariantMap& options) {
    {
      const std::lock_guard lock(mutex_);
      if (session.path() == sessionPath_) bound_ = shortcuts;
    }
    return Answer(options, 0, {});
  }

 private:
  // Turns the caller's unique bus name into a path element, e.g. ":1.42" loses its colon and
  // becomes "1_42". It uses QDBusContext::message(), so it is only valid inside a slot called over
  // D-Bus.
  QString CallerPart() const {
    QString caller = message().service().mid(1);
    caller.replace('.', '_');
    return caller;
  }

  // Returns the request path at once and queues the Response signal on this object's thread. The
  // signal therefore runs only after the slot has returned and its reply has been sent, so the
  // program's call has its request path before the answer arrives.
  QDBusObjectPath Answer(const QVariantMap& options, uint response, const QVariantMap& results) {
    const QString request =
        kPortalPath + "/request/" + CallerPart() + "/" + options.value("handle_token").toString();
    QMetaObject::invokeMethod(
        this,
        [this, request, response, results] {
          QDBusMessage signal =
              QDBusMessage::createSignal(request, "org.freedesktop.portal.Request", "Response");
          // Response carries the response code and then the results map.
          signal << response << results;
          bus_.send(signal);
        },
        Qt::QueuedConnection);
    return QDBusObjectPath(request);
  }

  QDBusConnection bus_;
  // Mutable so that the const accessors can lock it.
  mutable std::mutex mutex_;
  QString sessionPath_;
  QList<PortalGlobalShortcuts::Shortcut> bound_;
};

class PortalShortcutsTest : public ::testing::Test {
 protected:
  // Two differently named connections give the desktop and the program separate bus names, so the
  // program's calls really travel over the bus to the fake portal.
  void SetUp() override {
    ASSERT_FALSE(bus_.address().isEmpty()) << "dbus-daemon did not start";
    desktop_ = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(bus_.address(), "portal-test-desktop"));
    program_ = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(bus_.address(), "portal-test-program"));
    ASSERT_TRUE(desktop_->isConnected() && program_->isConnected());
  }

  // The portal thread is stopped first so that no queued Response is sent while the connections
  // are torn down. Named connections stay registered until disconnectFromBus is called.
  void TearDown() override {
    portalThread_.quit();
    portalThread_.wait();
    desktop_.reset();
    program_.reset();
    QDBusConnection::disconnectFromBus("portal-test-desktop");
    QDBusConnection::disconnectFromBus("portal-test-program");
  }

  // The portal is moved to its thread before it is exported, so its slots run there. The
  // well-known name is claimed only after the object is registered.
  FakeShortcutPortal& OfferPortal() {
    portal_ = std::make_unique<FakeShortcutPortal>(*desktop_);
    portal_->moveToThread(&portalThread_);
    portalThread_.start();
    desktop_->registerObject(kPortalPath, portal_.get(),
                             QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties);
    desktop_->registerService("org.freedesktop.portal.Desktop");
    return *portal_;
  }

  PrivateSessionBus bus_;
  QThread portalThread_;
  std::unique_ptr<QDBusConnection> desktop_;
  std::unique_ptr<QDBusConnection> program_;
  std::unique_ptr<FakeShortcutPortal> portal_;
};

TEST_F(PortalShortcutsTest, NoPortalOnTheBusMeansNoPortalShortcuts) {
  // Nothing owns the portal's name here, so Open must give up and return null.
  EXPECT_EQ(PortalGlobalShortcuts::Open(*program_), nullptr);
}

TEST_F(PortalShortcutsTest, TheShortcutsAreBoundTogetherAndTheirPressesArrive) {
  FakeShortcutPortal& portal = OfferPortal();
  std::unique_ptr<PortalGlobalShortcuts> shortcuts = PortalGlobalShortcuts::Open(*program_);
  ASSERT_NE(shortcuts, nullptr);
  // Ids 0 and 2 become the shortcut names "0" and "2"; each key's preferred_trigger is written in
  // the portal's notation.
  const ShortcutKey live{Qt::Key_T, Qt::ControlModifier | Qt::AltModifier};
  const ShortcutKey chapter{Qt::Key_F5, Qt::ShiftModifier};
  EXPECT_EQ(shortcuts->Take(0, live, "Start or stop"), GlobalShortcuts::Grab::kGrabbed);
  EXPECT_EQ(shortcuts->Take(2, chapter, "Next chapter"), GlobalShortcuts::Grab::kGrabbed);

  // Binding happens asynchronously after the session's Response, so the test polls for up to 5
  // seconds.
  ASSERT_TRUE(QTest::qWaitFor([&] { return portal.bound().size() == 2; }, 5000))
      << "the shortcuts were not bound";
  const QList<PortalGlobalShortcuts::Shortcut> bound = portal.bound();
  EXPECT_EQ(bound[0].name, "0");
  EXPECT_EQ(bound[0].properties.value("description").toString(), "Start or stop");
  EXPECT_EQ(bound[0].properties.value("preferred_trigger").toString(), "CTRL+ALT+t");
  EXPECT_EQ(bound[1].name, "2");
  EXPECT_EQ(bound[1].properties.value("preferred_trigger").toString(), "SHIFT+F5");

  QSignalSpy pressed(shortcuts.get(), &GlobalShortcuts::pressed);
  // Another program's session sharing a name is not ours.
  portal.Press(kPortalPath + "/session/other/varnolet", "2");
  portal.Press(portal.sessionPath(), "2");
  // After the first press arrives, a further 100 ms gives a wrongly accepted foreign press time to
  // show up before the count is checked.
  ASSERT_TRUE(pressed.wait(5000));
  QTest::qWait(100);
  ASSERT_EQ(pressed.size(), 1);
  // The emitted argument is the shortcut id, parsed back from the name "2".
  EXPECT_EQ(pressed.front().front().toInt(), 2);
}

// With the session refused, Open still returns an object, but nothing is bound and a press on the
// recorded session path is not reported.
TEST_F(PortalShortcutsTest, ARefusedSessionBindsNothing) {
  FakeShortcutPortal& portal = OfferPortal();
  portal.sessionResponse = 1;
  std::unique_ptr<PortalGlobalShortcuts> shortcuts = PortalGlobalShortcuts::Open(*program_);
  ASSERT_NE(shortcuts, nullptr);
  shortcuts->Take(0, {Qt::Key_T, Qt::ControlModifier | Qt::AltModifier}, "Start or stop");
  QTest::qWait(500);
  EXPECT_TRUE(portal.bound().isEmpty());
  QSignalSpy pressed(shortcuts.get(), &GlobalShortcuts::pressed);
  portal.Press(portal.sessionPath(), "0");
  EXPECT_FALSE(pressed.wait(500));
}

// Modifiers come first in the order CTRL, ALT, SHIFT, LOGO, joined by "+". Letters are lower case,
// and named keys use names such as F12 and Page_Down.
TEST(PortalTrigger, NamesTheKeyAsTheDesktopShortcutNotationDoes) {
  const struct {
    ShortcutKey key;
    const char* trigger;
  } cases[] = {
      {{Qt::Key_T, Qt::ControlModifier | Qt::AltModifier}, "CTRL+ALT+t"},
      {{Qt::Key_H, Qt::MetaModifier | Qt::ShiftModifier}, "SHIFT+LOGO+h"},
      {{Qt::Key_7, Qt::ControlModifier}, "CTRL+7"},
      {{Qt::Key_F12, Qt::AltModifier}, "ALT+F12"},
      {{Qt::Key_PageDown, Qt::ControlModifier}, "CTRL+Page_Down"},
      // No name the notation knows: the player chooses in the desktop's dialog.
      {{Qt::Key_Eacute, Qt::ControlModifier}, ""},
  };
  // The expected trigger is streamed to identify a failing case.
  for (const auto& c : cases) EXPECT_EQ(PortalTrigger(c.key), c.trigger) << c.trigger;
}

}  // namespace

#include "global_shortcuts_portal_test.moc"
