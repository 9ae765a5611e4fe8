/*
 * Starts a headless sway, KWin or Mutter compositor with XWayland for end-to-end tests, and runs
 * programs in it. Start must come first: it copies the runnable folder and the window probe into a
 * temporary folder and writes desktop entries, a display-reporting script and the compositor's
 * configuration. It then hands those files to the session user, starts a private dbus-daemon and
 * the compositor, and reads back DISPLAY, WAYLAND_DISPLAY and XAUTHORITY from the report file.
 * Those values, with the bus address and sway's socket, make up Environment, which Run and
 * RunToEnd give every later program, including the xdotool, xprop, swaymsg and probe calls behind
 * the window queries.
 */
#include "e2e/wayland_session.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTest>
#include <csignal>
#include <functional>

#include "demo_layout.h"
#include "e2e/varnolet_process.h"
#include "e2e/x_desktop.h"
#include "settings/settings.h"
#include "support/temp_work_dir.h"

namespace {

constexpr char kSessionUser[] = "varnolet-test";
constexpr char kXSocketFolder[] = "/tmp/.X11-unix";
// Used for two waits in Start, the report and XWayland answering, so Start may wait up to about a
// minute.
constexpr int kStartTimeoutMs = 30000;
// Appended to SourceDir(); its @VARNOLET_PROGRAM@ placeholder is replaced once per allowed
// program.
constexpr char kDesktopEntryTemplate[] = "/data/desktop/org.varnolet.Varnolet.desktop.in";

// Whose rights the session's programs run with.
struct SessionUser {
  uid_t uid = 0;
  gid_t gid = 0;
  // True only when the test runs as root; when false the child keeps the test's own rights and uid
  // and gid go unused.
  bool switchTo = false;
};

// Root runs the session as the unprivileged test user, made when missing; anyone else as
// themselves.
std::optional<SessionUser> FindSessionUser() {
  if (geteuid() != 0) return SessionUser{geteuid(), getegid(), false};
  // The result of useradd is ignored; the second lookup decides whether a user exists.
  if (getpwnam(kSessionUser) == nullptr) {
    QProcess::execute(
        "useradd", {"--system", "--no-create-home", "--shell", "/usr/sbin/nologin", kSessionUser});
  }
  const passwd* user = getpwnam(kSessionUser);
  // No user could be had; Unavailable reports it, and ConfineToSessionUser falls back to a default
  // SessionUser that switches nothing.
  if (user == nullptr) return std::nullopt;
  return SessionUser{user->pw_uid, user->pw_gid, true};
}

QString CompositorProgram(WaylandSession::Compositor compositor) {
  switch (compositor) {
    case WaylandSession::Compositor::Sway:
      return "sway";
    case WaylandSession::Compositor::KWin:
      return "kwin_wayland";
    case WaylandSession::Compositor::Mutter:
      // Mutter leaves the switch for the final return, so every enumerator yields a program name.
      break;
  }
  return "mutter";
}

QString CompositorPackage(WaylandSession::Compositor compositor) {
  // Used only in Unavailable's message; only KWin's package name differs from its program name.
  return compositor == WaylandSession::Compositor::KWin ? "kwin-wayland"
                                                         : CompositorProgram(compositor);
}

// Mutter starts XWayland only where the X socket folder is the shared one every desktop has
// (world-writable, sticky); an X server started by root may have made it for root alone.
void MakeXSocketFolderShared() {
  // Changing owner and mode needs root; their results are ignored.
  if (geteuid() != 0) return;
  QDir().mkpath(kXSocketFolder);
  (void)::chown(kXSocketFolder, 0, 0);
  (void)::chmod(kXSocketFolder, 01777);
}

// The process will lead its own process group, so that ending the group ends what it started,
// and have the session user's rights only.
void ConfineToSessionUser(QProcess& process) {
  const SessionUser user = FindSessionUser().value_or(SessionUser{});
  // The modifier runs in the child between fork and exec; setsid makes the child lead a new
  // process group whose id is its pid, which EndGroup relies on.
  process.setChildProcessModifier([user] {
    ::setsid();
    if (user.switchTo) {
      (void)::setgroups(0, nullptr);
      (void)::setgid(user.gid);
      (void)::setuid(user.uid);
    }
  });
}

// Ends a process that leads its own group, and what it started.
void EndGroup(QProcess& process) {
  // A process that is not running reports id 0; then no signal is sent and only the waits happen.
  const auto group = static_cast<pid_t>(process.processId());
  // A negative pid signals the whole group: SIGTERM first, SIGKILL if it has not ended within 5 s.
  if (group > 0) ::kill(-group, SIGTERM);
  if (!process.waitForFinished(5000) && group > 0) ::kill(-group, SIGKILL);
  process.waitForFinished(3000);
}

// A node of sway's tree and those below it, tiled and floating, depth first.
void ForEachNode(const QJsonObject& node, const std::function<void(const QJsonObject&)>& visit) {
  visit(node);
  for (const char* children : {"nodes", "floating_nodes"}) {
    // A missing key yields an empty array, which ends the recursion at leaves.
    for (const QJsonValue child : node.value(children).toArray()) {
      ForEachNode(child.toObject(), visit);
    }
  }
}

}  // namespace

WaylandSession::WaylandSession(Compositor compositor, int outputScale)
    : compositor_(compositor), outputScale_(outputScale) {}

WaylandSession::~WaylandSession() {
  // The compositor leads its own process group, with its XWayland.
  if (compositorProcess_) EndGroup(*compositorProcess_);
  // Each pointer is set only once Start reached that step, so a Start that failed early ends only
  // what it started.
  if (busProcess_) EndGroup(*busProcess_);
}

// Takes effect only before Start, which writes the entries; the list already holds "varnolet".
void WaylandSession::AllowScreenCopies(const QString& program) { screenCopiers_ << program; }

QString WaylandSession::Unavailable() const {
  if (QStandardPaths::findExecutable(CompositorProgram(compositor_)).isEmpty() ||
      QStandardPaths::findExecutable("Xwayland").isEmpty()) {
    return QStringLiteral(
               "the packages %1 and xwayland are not installed "
               "(scripts/install-deps.sh installs them)")
        .arg(CompositorPackage(compositor_));
  }
  // As root this may run useradd, so the check can create the user.
  if (!FindSessionUser()) {
    return QStringLiteral("no unprivileged user %1 could be made to run the compositor as")
        .arg(kSessionUser);
  }
  return {};
}

bool WaylandSession::UseDemoTranslation(const QSize& screen, const QString& capture) const {
  Settings settings;
  settings.currentTitles = "demo";
  settings.configCombo = DemoConfigPosition(screen);
  settings.chapterCombo = 1;  // chapter 1
  settings.capture = capture;
  // Written into the session's copy of the runnable folder; HandOverFiles then makes the new file
  // the session user's, so programs running as that user can rewrite it.
  if (!SaveSettings(settings, runDir() + "/data/settings.txt")) return false;
  HandOverFiles();
  return true;
}

void WaylandSession::HandOverFiles() const {
  const std::optional<SessionUser> user = FindSessionUser();
  // Not root: files already belong to the user who runs the programs.
  if (!user || !user->switchTo) return;
  QProcess::execute("chown",
                    {"-R", QStringLiteral("%1:%2").arg(user->uid).arg(user->gid), folder_.path()});
}

QProcessEnvironment WaylandSession::Environment() const {
  // Starts empty rather than from the test's environment, so only these variables reach session
  // programs.
  QProcessEnvironment environment;
  environment.insert("PATH", qEnvironmentVariable("PATH", "/usr/bin:/bin"));
  environment.insert("HOME", folder_.path());
  environment.insert("LANG", "C.UTF-8");
  environment.insert("XDG_RUNTIME_DIR", runtimeDir());
  // Each value is added only once Start has learned it; when the bus starts, the display and
  // socket values are still empty and left out.
  if (!waylandDisplay_.isEmpty()) environment.insert("WAYLAND_DISPLAY", waylandDisplay_);
  if (!display_.isEmpty()) environment.insert("DISPLAY", display_);
  if (!busAddress_.isEmpty()) environment.insert("DBUS_SESSION_BUS_ADDRESS", busAddress_);
  if (!xAuthority_.isEmpty()) environment.insert("XAUTHORITY", xAuthority_);
  if (!swaySocket_.isEmpty()) environment.insert("SWAYSOCK", swaySocket_);
  return environment;
}

std::unique_ptr<QProcess> WaylandSession::Run(const QString& program,
                                              const QStringList& arguments) const {
  auto process = std::make_unique<QProcess>();
  process->setProcessEnvironment(Environment());
  process->setWorkingDirectory(runDir());
  // Standard error goes to the test's own; only standard output is captured.
  process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  ConfineToSessionUser(*process);
  // A file of that name in runDir wins over the PATH: "window-probe" resolves to the copy Start
  // made, "xdotool" to the PATH.
  const QString local = runDir() + "/" + program;
  process->start(QFile::exists(local) ? local : program, arguments);
  // A failed start is not reported; the caller gets the process either way.
  process->waitForStarted(5000);
  return process;
}

QString WaylandSession::RunToEnd(const QString& program, const QStringList& arguments,
                                 const QByteArray& input) const {
  std::unique_ptr<QProcess> process = Run(program, arguments);
  process->write(input);
  // Closing standard input lets programs that read it, such as xrdb -merge, see its end.
  process->closeWriteChannel();
  // After 10 s, whatever output there is so far is returned.
  process->waitForFinished(10000);
  return QString::fromUtf8(process->readAllStandardOutput());
}

QString WaylandSession::WriteDesktopEntries() const {
  QFile shipped(SourceDir() + kDesktopEntryTemplate);
  if (!shipped.open(QIODevice::ReadOnly)) return "cannot read " + shipped.fileName();
  const QByteArray entry = shipped.readAll();
  const QString folder = folder_.filePath(".local/share/applications");
  QDir().mkpath(folder);
  for (const QString& program : screenCopiers_) {
    QFile file(folder + "/" + program + ".desktop");
    QByteArray forCopy = entry;
    // For "varnolet" the entry runs <folder>/run/varnolet.
    forCopy.replace("@VARNOLET_PROGRAM@", (runDir() + "/" + program).toUtf8());
    // A short write counts as a failure.
    if (!file.open(QIODevice::WriteOnly) || file.write(forCopy) != forCopy.size()) {
      return "cannot write " + file.fileName();
    }
  }
  return {};
}

QString WaylandSession::StartBus() {
  busProcess_ = std::make_unique<QProcess>();
  busProcess_->setProcessEnvironment(Environment());
  ConfineToSessionUser(*busProcess_);
  // --nofork keeps the daemon as this process so EndGroup can end it; --print-address=1 writes the
  // bus address to standard output.
  busProcess_->start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
  if (!busProcess_->waitForReadyRead(10000)) return "the session's dbus-daemon did not start";
  // The address is the first line; trimming drops its newline.
  busAddress_ = QString::fromUtf8(busProcess_->readLine()).trimmed();
  return {};
}

qint64 WaylandSession::compositorPid() const {
  // 0 before Start has begun the compositor.
  return compositorProcess_ ? compositorProcess_->processId() : 0;
}

QString WaylandSession::Start() {
  if (!folder_.isValid()) return "no temporary folder";
  QDir(folder_.path()).mkpath("runtime");
  // Owner-only, the mode an XDG_RUNTIME_DIR must have.
  QFile::setPermissions(runtimeDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  CopyTree(RunDir(), runDir());
  if (!QFile::copy(QString::fromUtf8(VARNOLET_WINDOW_PROBE), runDir() + "/window-probe")) {
    return "cannot copy the window probe";
  }
  // KWin reads the desktop entries when it starts.
  if (const QString failure = WriteDesktopEntries(); !failure.isEmpty()) return failure;
  // The compositor's first program writes down the displays the compositor gives its programs.
  const QString report = folder_.filePath("session-displays");
  QFile reporter(folder_.filePath("report-displays"));
  if (!reporter.open(QIODevice::WriteOnly)) return "cannot write the display reporter";
  // The script writes a .part file and renames it, so the wait below, which checks only the final
  // name, never reads a half-written report.
  reporter.write(
      QStringLiteral("#!/bin/sh\nprintf '%s\\n%s\\n%s\\n' \"$DISPLAY\" \"$WAYLAND_DISPLAY\" "
                     "\"$XAUTHORITY\" > %1.part && mv %1.part %1\n")
          .arg(report)
          .toUtf8());
  reporter.close();
  // Only the owner may run it; HandOverFiles below makes that the session user.
  reporter.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QStringList command;
  QProcessEnvironment extra;
  if (compositor_ == Compositor::Sway) {
    QFile config(folder_.filePath("sway.conf"));
    if (!config.open(QIODevice::WriteOnly)) return "cannot write the sway configuration";
    // The reporter, run by exec as sway's first client, also makes sway start XWayland.
    config.write(QStringLiteral("xwayland enable\noutput HEADLESS-1 mode 1920x1080 scale %1\n"
                                "exec %2\n")
                     .arg(outputScale_)
                     .arg(reporter.fileName())
                     .toUtf8());
    config.close();
    command = {"sway", "-c", config.fileName()};
    // wlroots settings: a headless output, software rendering and no input devices.
    extra.insert("WLR_BACKENDS", "headless");
    extra.insert("WLR_RENDERER", "pixman");
    extra.insert("WLR_LIBINPUT_NO_DEVICES", "1");
  } else if (compositor_ == Compositor::Mutter) {
    // PipeWire and WirePlumber carry Mutter's screencasts; one shell leads the group, so they end
    // with it. Mutter ends with the program it runs, so that one stays once it has reported.
    command = {"sh", "-c",
               "pipewire & wireplumber & exec mutter --headless --wayland --virtual-monitor "
               "1920x1080 --wayland-display wayland-test -- sh -c \"\\\"$0\\\"; exec sleep "
               "infinity\" \"$0\"",
               reporter.fileName()};
  } else {
    // The installed program carries a file capability that exec refuses here; a copy has none.
    // Its platform plugin is chosen by the program's name, so the copy keeps it.
    const QString copy = folder_.filePath("bin/kwin_wayland");
    QDir().mkpath(folder_.filePath("bin"));
    if (!QFile::copy(QStandardPaths::findExecutable("kwin_wayland"), copy)) {
      return "cannot copy kwin_wayland";
    }
    // The reporter comes last, as the program KWin runs.
    command = {copy,       "--virtual", "--xwayland", "--width",      "1920",
               "--height", "1080",      "--socket",   "wayland-test", reporter.fileName()};
    if (outputScale_ != 1) {
      // KWin reads this from its configuration: XWayland then runs at full resolution.
      QDir().mkpath(folder_.filePath(".config"));
      QFile config(folder_.filePath(".config/kwinrc"));
      if (!config.open(QIODevice::WriteOnly)) return "cannot write kwinrc";
      config.write(QStringLiteral("[Xwayland]\nScale=%1\n").arg(outputScale_).toUtf8());
      command << "--scale" << QString::number(outputScale_);
    }
  }
  // After every file is written and before any session process starts, so the compositor, running
  // as the session user, can use them.
  HandOverFiles();
  // Done before the compositor, which starts XWayland.
  MakeXSocketFolderShared();
  // The session's own bus, which the compositor and every program of the session are told.
  if (const QString failure = StartBus(); !failure.isEmpty()) return failure;

  compositorProcess_ = std::make_unique<QProcess>();
  QProcessEnvironment environment = Environment();
  // Only sway has extra variables.
  environment.insert(extra);
  compositorProcess_->setProcessEnvironment(environment);
  // The log is shown when no display is reported.
  compositorProcess_->setProcessChannelMode(QProcess::MergedChannels);
  compositorProcess_->setStandardOutputFile(folder_.filePath("compositor.log"));
  ConfineToSessionUser(*compositorProcess_);
  compositorProcess_->start(command.first(), command.mid(1));
  if (!compositorProcess_->waitForStarted(5000)) return command.first() + " did not start";

  // The wait also ends when the compositor exits; then the report is missing and opening it fails.
  const bool reported = QTest::qWaitFor(
      [&] { return QFile::exists(report) || compositorProcess_->state() == QProcess::NotRunning; },
      kStartTimeoutMs);
  QFile displays(report);
  if (reported && displays.open(QIODevice::ReadOnly)) {
    // value() gives an empty string for a missing line, so a short report leaves fields empty
    // rather than failing.
    const QStringList names = QString::fromUtf8(displays.readAll()).split('\n');
    display_ = names.value(0);
    waylandDisplay_ = names.value(1);
    // Mutter's XWayland lets in only the clients that show its cookie.
    xAuthority_ = names.value(2);
  }
  // Covers a timeout, a compositor that died and one that reported no display.
  if (display_.isEmpty() || waylandDisplay_.isEmpty()) {
    QFile log(folder_.filePath("compositor.log"));
    log.open(QIODevice::ReadOnly);
    return command.first() + " gave no XWayland display:\n" + QString::fromUtf8(log.readAll());
  }
  if (compositor_ == Compositor::Sway) {
    // QDir::System is needed to list sockets; SWAYSOCK is set only when exactly one matches.
    const QStringList sockets = QDir(runtimeDir()).entryList({"sway-ipc.*.sock"}, QDir::System);
    if (sockets.size() == 1) swaySocket_ = runtimeDir() + "/" + sockets.first();
  }
  // The display answers once XWayland runs (sway starts it with the first client).
  if (!QTest::qWaitFor([&] { return !RunToEnd("xdotool", {"getdisplaygeometry"}).isEmpty(); },
                       kStartTimeoutMs)) {
    return "XWayland on " + display_ + " does not answer";
  }
  // E.g. scale 2 gives Xft.dpi 192: KWin's XWayland keeps full resolution, so X programs must
  // scale themselves.
  if (compositor_ == Compositor::KWin && outputScale_ != 1) SetXftDpi(96 * outputScale_);
  return {};
}

void WaylandSession::SetXftDpi(int dpi) const {
  // xrdb reads the resource from standard input.
  RunToEnd("xrdb", {"-merge"}, QStringLiteral("Xft.dpi: %1\n").arg(dpi).toUtf8());
}

std::vector<std::pair<quintptr, QRect>> WaylandSession::Windows(qint64 pid) const {
  std::vector<std::pair<quintptr, QRect>> windows;
  // The empty --name pattern matches any name, leaving --pid to choose.
  const QString ids =
      RunToEnd("xdotool", {"search", "--onlyvisible", "--pid", QString::number(pid), "--name", ""});
  for (const QString& id : ids.split('\n', Qt::SkipEmptyParts)) {
    // The search also answers with windows that carry no process id at all (the root window when
    // the process has no X window): only the process's own are kept. xprop says so quietly.
    const QString owner = RunToEnd("xprop", {"-id", id, "_NET_WM_PID"}).section('=', 1).trimmed();
    if (owner != QString::number(pid)) continue;
    const auto geometry =
        x_desktop::ParseWindowGeometry(RunToEnd("xdotool", {"getwindowgeometry", "--shell", id}));
    // Windows whose geometry cannot be parsed are skipped.
    if (geometry) windows.emplace_back(id.toULongLong(), *geometry);
  }
  return windows;
}

std::optional<std::pair<quintptr, QRect>> WaylandSession::WaitForWindow(qint64 pid,
                                                                        const QSize& size,
                                                                        int timeoutMs) const {
  std::optional<std::pair<quintptr, QRect>> found;
  (void)QTest::qWaitFor(
      [&] {
        for (const auto& window : Windows(pid)) {
          if (window.second.size() == size) found = window;
        }
        return found.has_value();
      },
      timeoutMs);
  return found;
}

QImage WaylandSession::WindowContent(quintptr window) const {
  const QString file = folder_.filePath("window.png");
  // Removing the old picture first makes a failed probe give a null image rather than a stale one.
  QFile::remove(file);
  RunToEnd("window-probe", {QString::number(window), file});
  return QImage(file).convertToFormat(QImage::Format_RGB32);
}

std::optional<WaylandSession::View> WaylandSession::WaylandView(qint64 pid) const {
  const QJsonDocument tree =
      QJsonDocument::fromJson(RunToEnd("swaymsg", {"--raw", "-t", "get_tree"}).toUtf8());
  std::optional<View> found;
  ForEachNode(tree.object(), [&](const QJsonObject& node) {
    // A node without "pid" reads as 0 and matches no process; when several nodes match, the last
    // one visited wins.
    if (node.value("pid").toInteger() != pid) return;
    const QJsonObject rect = node.value("rect").toObject();
    found = View{node.value("shell").toString(),
                 QRect(rect.value("x").toInt(), rect.value("y").toInt(),
                       rect.value("width").toInt(), rect.value("height").toInt()),
                 node.value("fullscreen_mode").toInt() != 0};
  });
  return found;
}
