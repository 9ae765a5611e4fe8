// The desktop portal's screencast as Varnolet drives it: the stand-in portal (the seam is its
// D-Bus interface) on a session bus of this test's own, the real protocol of requests and
// responses, the permission kept in the working folder.

#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QProcess>
#include <QTest>

#include "platform/compositor_capture.h"
#include "support/process_reports.h"
#include "support/temp_work_dir.h"

namespace {

const QRect kBand(100, 880, 400, 60);
constexpr int kStepTimeoutMs = 5000;
// Well below the 3 s a stream may take for its first frame: an answer, not a timeout.
constexpr int kRefusalTimeoutMs = 2000;

// A dbus-daemon of this test's own, with no services to start (the real portal is never started
// in its place), as this process's session bus.
class PrivateSessionBus : public ::testing::Environment {
 public:
  void SetUp() override {
    QFile config(dir_.filePath("bus.conf"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    // The policy of a desktop's session bus.
    config.write(
        R"(<busconfig><type>session</type><listen>unix:tmpdir=)" + dir_.path().toUtf8() +
        R"(</listen><policy context="default"><allow send_destination="*" eavesdrop="true"/>)"
        R"(<allow eavesdrop="true"/><allow own="*"/></policy></busconfig>)");
    config.close();
    daemon_.start("dbus-daemon",
                  {"--nofork", "--print-address=1", "--config-file=" + config.fileName()});
    ASSERT_TRUE(daemon_.waitForReadyRead(5000)) << "dbus-daemon did not start";
    qputenv("DBUS_SESSION_BUS_ADDRESS", daemon_.readLine().trimmed());
  }

  void TearDown() override {
    daemon_.terminate();
    daemon_.waitForFinished(3000);
  }

 private:
  QTemporaryDir dir_;
  QProcess daemon_;
};

const auto* const kBus = ::testing::AddGlobalTestEnvironment(new PrivateSessionBus);

// The stand-in portal for one test, serving until the test ends.
class FakePortal {
 public:
  explicit FakePortal(const QStringList& arguments) : reports_(process_) {
    process_.start(QStringLiteral(VARNOLET_FAKE_PORTAL), arguments);
    ready_ = !reports_.WaitFor("ready", kStepTimeoutMs).isEmpty();
  }
  ~FakePortal() {
    process_.terminate();
    process_.waitForFinished(3000);
  }

  bool ready() const { return ready_; }
  ProcessReports& reports() { return reports_; }

 private:
  QProcess process_;
  ProcessReports reports_;
  bool ready_ = false;
};

// No copy yet, and none refused: the screen source shows black meanwhile, without a complaint.
bool Waiting(CompositorCapture& capture) {
  return capture.Grab(kBand).isNull() && capture.CopyPending();
}

// No copy, and none to come.
bool Refused(CompositorCapture& capture) {
  return capture.Grab(kBand).isNull() && !capture.CopyPending();
}

// Everything Varnolet logs while it lives.
class LogCapture {
 public:
  LogCapture() : previous_(qInstallMessageHandler(Keep)) { text().clear(); }
  ~LogCapture() { qInstallMessageHandler(previous_); }
  static QString& text() {
    static QString kept;
    return kept;
  }

 private:
  static void Keep(QtMsgType, const QMessageLogContext&, const QString& message) {
    text() += message + "\n";
  }
  QtMessageHandler previous_;
};

TEST(PortalScreenCast, WithoutAPortalTheDesktopOffersNoCopy) {
  EXPECT_EQ(OpenPortalScreenCast(), nullptr);
}

TEST(PortalScreenCast, AsksThePlayerOnceAndKeepsThePermissionForTheNextRecording) {
  const TempWorkDir work;
  const LogCapture log;
  FakePortal portal({"--dialog-ms", "500"});
  ASSERT_TRUE(portal.ready());

  std::unique_ptr<CompositorCapture> capture = OpenPortalScreenCast();
  ASSERT_NE(capture, nullptr);
  // The dialog is open: no copy yet, not unreadable, and the grab does not wait for it.
  ASSERT_FALSE(portal.reports().WaitFor("Start", kStepTimeoutMs).isEmpty());
  EXPECT_EQ(portal.reports().Lines("Start"), QStringList{"Start asks the player"});
  EXPECT_TRUE(Waiting(*capture));
  EXPECT_EQ(portal.reports().Lines("SelectSources"),
            QStringList{"SelectSources cursor_mode=1 multiple=false persist_mode=2 types=1"});

  // The player chose: the permission is kept for the owner alone, the stream's first frame
  // awaited.
  const QString tokenFile = work.filePath("data/screencast_token.txt");
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(tokenFile); }, kStepTimeoutMs));
  EXPECT_EQ(work.ReadFile("data/screencast_token.txt"), "token-1");
  EXPECT_EQ(QFile::permissions(tokenFile) & (QFile::ReadGroup | QFile::ReadOther), 0);
  EXPECT_FALSE(portal.reports().WaitFor("OpenPipeWireRemote", kStepTimeoutMs).isEmpty());
  EXPECT_TRUE(Waiting(*capture));

  // Done with it: the session is closed, not left to the portal.
  capture.reset();
  EXPECT_FALSE(portal.reports().WaitFor("Close", kStepTimeoutMs).isEmpty());

  // The next recording shows the permission and is not asked about; its new one is kept.
  capture = OpenPortalScreenCast();
  ASSERT_FALSE(portal.reports().WaitFor("Start restored", kStepTimeoutMs).isEmpty());
  EXPECT_EQ(portal.reports().Lines("SelectSources").value(1),
            "SelectSources cursor_mode=1 multiple=false persist_mode=2 restore_token=token-1 "
            "types=1");
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return work.ReadFile("data/screencast_token.txt") == "token-2"; }, kStepTimeoutMs));
  EXPECT_FALSE(log.text().contains("token-")) << "the permission was logged:\n"
                                              << log.text().toStdString();
}

TEST(PortalScreenCast, TheBandIsUnreadableOnceThePlayerOrTheDesktopSaysNo) {
  const struct {
    const char* what;
    QStringList portal;
  } cases[] = {
      {"the player cancels the dialog", {"--dialog-ms", "300", "--refuse"}},
      {"the desktop ends the recording once started", {"--close-after-start"}},
      {"the portal shares no monitor", {"--source-types", "2"}},
  };
  for (const auto& c : cases) {
    const TempWorkDir work;
    FakePortal portal(c.portal);
    ASSERT_TRUE(portal.ready()) << c.what;
    std::unique_ptr<CompositorCapture> capture = OpenPortalScreenCast();
    ASSERT_NE(capture, nullptr) << c.what;
    EXPECT_TRUE(Waiting(*capture)) << c.what << ": not waiting while asking";
    EXPECT_TRUE(QTest::qWaitFor([&] { return Refused(*capture); }, kRefusalTimeoutMs))
        << c.what << ": still read";
  }
}

}  // namespace
