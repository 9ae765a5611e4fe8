#include "e2e/wayland_session.h"

#include <grp.h>
#include <pwd.h>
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

#include "e2e/varnolet_process.h"
#include "e2e/x_desktop.h"
#include "support/temp_work_dir.h"

namespace {

constexpr char kSessionUser[] = "varnolet-test";
constexpr int kStartTimeoutMs = 30000;

// Whose rights the session's programs run with.
struct SessionUser {
  uid_t uid = 0;
  gid_t gid = 0;
  bool switchTo = false;
};

// Root runs the session as the unprivileged test user, made when missing; anyone else as
// themselves.
std::optional<SessionUser> FindSessionUser() {
  if (geteuid() != 0) return SessionUser{geteuid(), getegid(), false};
  if (getpwnam(kSessionUser) == nullptr) {
    QProcess::execute(
        "useradd", {"--system", "--no-create-home", "--shell", "/usr/sbin/nologin", kSessionUser});
  }
  const passwd* user = getpwnam(kSessionUser);
  if (user == nullptr) return std::nullopt;
  return SessionUser{user->pw_uid, user->pw_gid, true};
}

QString CompositorProgram(WaylandSession::Compositor compositor) {
  return compositor == WaylandSession::Compositor::Sway ? "sway" : "kwin_wayland";
}

QString CompositorPackage(WaylandSession::Compositor compositor) {
  return compositor == WaylandSession::Compositor::Sway ? "sway" : "kwin-wayland";
}

// The process will lead its own process group, so that ending the group ends what it started,
// and have the session user's rights only.
void ConfineToSessionUser(QProcess& process) {
  const SessionUser user = FindSessionUser().value_or(SessionUser{});
  process.setChildProcessModifier([user] {
    ::setsid();
    if (user.switchTo) {
      (void)::setgroups(0, nullptr);
      (void)::setgid(user.gid);
      (void)::setuid(user.uid);
    }
  });
}

// The compositor runs this as its first client: what it finds in its environment is where the
// compositor put its XWayland and its own socket. Written whole, then renamed, so that a reader
// never sees half of it.
constexpr char kReportScript[] =
    "#!/bin/sh\n"
    "printf '%s\\n%s\\n' \"$DISPLAY\" \"$WAYLAND_DISPLAY\" > \"$0.part\" && mv \"$0.part\" "
    "\"$0.env\"\n";

// A node of sway's tree and those below it, tiled and floating, depth first.
void ForEachNode(const QJsonObject& node, const std::function<void(const QJsonObject&)>& visit) {
  visit(node);
  for (const char* children : {"nodes", "floating_nodes"}) {
    for (const QJsonValue child : node.value(children).toArray()) {
      ForEachNode(child.toObject(), visit);
    }
  }
}

}  // namespace

WaylandSession::WaylandSession(Compositor compositor, int outputScale)
    : compositor_(compositor), outputScale_(outputScale) {}

WaylandSession::~WaylandSession() {
  if (!compositorProcess_) return;
  // The compositor leads its own process group, with its XWayland (and D-Bus for KWin).
  const auto group = static_cast<pid_t>(compositorProcess_->processId());
  if (group > 0) ::kill(-group, SIGTERM);
  if (!compositorProcess_->waitForFinished(5000) && group > 0) ::kill(-group, SIGKILL);
  compositorProcess_->waitForFinished(3000);
}

QString WaylandSession::Unavailable() const {
  if (QStandardPaths::findExecutable(CompositorProgram(compositor_)).isEmpty() ||
      QStandardPaths::findExecutable("Xwayland").isEmpty()) {
    return QStringLiteral(
               "the packages %1 and xwayland are not installed "
               "(scripts/install-deps.sh installs them)")
        .arg(CompositorPackage(compositor_));
  }
  if (!FindSessionUser()) {
    return QStringLiteral("no unprivileged user %1 could be made to run the compositor as")
        .arg(kSessionUser);
  }
  return {};
}

void WaylandSession::HandOverFiles() const {
  const std::optional<SessionUser> user = FindSessionUser();
  if (!user || !user->switchTo) return;
  QProcess::execute("chown",
                    {"-R", QStringLiteral("%1:%2").arg(user->uid).arg(user->gid), folder_.path()});
}

QProcessEnvironment WaylandSession::Environment() const {
  QProcessEnvironment environment;
  environment.insert("PATH", qEnvironmentVariable("PATH", "/usr/bin:/bin"));
  environment.insert("HOME", folder_.path());
  environment.insert("LANG", "C.UTF-8");
  environment.insert("XDG_RUNTIME_DIR", runtimeDir());
  if (!waylandDisplay_.isEmpty()) environment.insert("WAYLAND_DISPLAY", waylandDisplay_);
  if (!display_.isEmpty()) environment.insert("DISPLAY", display_);
  if (!swaySocket_.isEmpty()) environment.insert("SWAYSOCK", swaySocket_);
  return environment;
}

std::unique_ptr<QProcess> WaylandSession::Run(const QString& program,
                                              const QStringList& arguments) const {
  auto process = std::make_unique<QProcess>();
  process->setProcessEnvironment(Environment());
  process->setWorkingDirectory(runDir());
  process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  ConfineToSessionUser(*process);
  const QString local = runDir() + "/" + program;
  process->start(QFile::exists(local) ? local : program, arguments);
  process->waitForStarted(5000);
  return process;
}

QString WaylandSession::RunToEnd(const QString& program, const QStringList& arguments) const {
  std::unique_ptr<QProcess> process = Run(program, arguments);
  process->waitForFinished(10000);
  return QString::fromUtf8(process->readAllStandardOutput());
}

QString WaylandSession::Start() {
  if (!folder_.isValid()) return "no temporary folder";
  QDir(folder_.path()).mkpath("runtime");
  QFile::setPermissions(runtimeDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  CopyTree(RunDir(), runDir());
  if (!QFile::copy(QString::fromUtf8(VARNOLET_WINDOW_PROBE), runDir() + "/window-probe")) {
    return "cannot copy the window probe";
  }
  const QString report = folder_.filePath("report");
  QFile script(report);
  if (!script.open(QIODevice::WriteOnly) || script.write(kReportScript) < 0) {
    return "cannot write the report script";
  }
  script.close();
  script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QStringList command;
  QProcessEnvironment extra;
  if (compositor_ == Compositor::Sway) {
    QFile config(folder_.filePath("sway.conf"));
    if (!config.open(QIODevice::WriteOnly)) return "cannot write the sway configuration";
    config.write(QStringLiteral("xwayland enable\noutput HEADLESS-1 mode 1920x1080 scale %1\n"
                                "exec %2\n")
                     .arg(outputScale_)
                     .arg(report)
                     .toUtf8());
    config.close();
    command = {"sway", "-c", config.fileName()};
    extra.insert("WLR_BACKENDS", "headless");
    extra.insert("WLR_RENDERER", "pixman");
    extra.insert("WLR_LIBINPUT_NO_DEVICES", "1");
  } else {
    // The installed program carries a file capability that exec refuses here; a copy has none.
    // Its platform plugin is chosen by the program's name, so the copy keeps it.
    const QString copy = folder_.filePath("bin/kwin_wayland");
    QDir().mkpath(folder_.filePath("bin"));
    if (!QFile::copy(QStandardPaths::findExecutable("kwin_wayland"), copy)) {
      return "cannot copy kwin_wayland";
    }
    // KWin starts the programs named after its options once XWayland is up.
    command = {"dbus-run-session", "--",   copy,       "--virtual", "--xwayland",
               "--width",          "1920", "--height", "1080",      "--socket",
               "wayland-test",     report};
  }
  HandOverFiles();

  compositorProcess_ = std::make_unique<QProcess>();
  QProcessEnvironment environment = Environment();
  environment.insert(extra);
  compositorProcess_->setProcessEnvironment(environment);
  compositorProcess_->setProcessChannelMode(QProcess::MergedChannels);
  compositorProcess_->setStandardOutputFile(folder_.filePath("compositor.log"));
  ConfineToSessionUser(*compositorProcess_);
  compositorProcess_->start(command.first(), command.mid(1));
  if (!compositorProcess_->waitForStarted(5000)) return command.first() + " did not start";

  // The compositor's own word on its displays, not a guess from the sockets that came: another
  // program may start an X server meanwhile.
  QFile reported(report + ".env");
  const bool found = QTest::qWaitFor(
      [&] { return reported.exists() || compositorProcess_->state() == QProcess::NotRunning; },
      kStartTimeoutMs);
  if (found && reported.open(QIODevice::ReadOnly)) {
    const QStringList lines = QString::fromUtf8(reported.readAll()).split('\n');
    display_ = lines.value(0);
    waylandDisplay_ = lines.value(1);
  }
  QFile log(folder_.filePath("compositor.log"));
  log.open(QIODevice::ReadOnly);
  if (display_.isEmpty() || waylandDisplay_.isEmpty()) {
    return command.first() + " gave no XWayland display:\n" + QString::fromUtf8(log.readAll());
  }
  if (compositor_ == Compositor::Sway) {
    const QStringList sockets = QDir(runtimeDir()).entryList({"sway-ipc.*.sock"}, QDir::System);
    if (sockets.size() == 1) swaySocket_ = runtimeDir() + "/" + sockets.first();
  }
  // The display answers once XWayland runs (sway starts it with the first client).
  if (!QTest::qWaitFor([&] { return !RunToEnd("xdotool", {"getdisplaygeometry"}).isEmpty(); },
                       kStartTimeoutMs)) {
    return "XWayland on " + display_ + " does not answer";
  }
  return {};
}

std::vector<std::pair<quintptr, QRect>> WaylandSession::Windows(qint64 pid) const {
  std::vector<std::pair<quintptr, QRect>> windows;
  const QString ids =
      RunToEnd("xdotool", {"search", "--onlyvisible", "--pid", QString::number(pid), "--name", ""});
  for (const QString& id : ids.split('\n', Qt::SkipEmptyParts)) {
    // xdotool's search also answers with the root window when the process has no window at all:
    // only a window that names the process as its own is taken.
    const QString owner = RunToEnd("xprop", {"-id", id, "_NET_WM_PID"}).section('=', 1).trimmed();
    if (owner != QString::number(pid)) continue;
    const auto geometry =
        x_desktop::ParseWindowGeometry(RunToEnd("xdotool", {"getwindowgeometry", "--shell", id}));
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

void WaylandSession::Click(const QPoint& point) const {
  RunToEnd("xdotool", {"mousemove", "--sync", QString::number(point.x()),
                       QString::number(point.y()), "click", "1"});
}

QImage WaylandSession::WindowContent(quintptr window) const {
  const QString file = folder_.filePath("window.png");
  QFile::remove(file);
  RunToEnd("window-probe", {QString::number(window), file});
  return QImage(file).convertToFormat(QImage::Format_RGB32);
}

std::optional<WaylandSession::View> WaylandSession::WaylandView(qint64 pid) const {
  const QJsonDocument tree =
      QJsonDocument::fromJson(RunToEnd("swaymsg", {"--raw", "-t", "get_tree"}).toUtf8());
  std::optional<View> found;
  ForEachNode(tree.object(), [&](const QJsonObject& node) {
    if (node.value("pid").toInteger() != pid) return;
    const QJsonObject rect = node.value("rect").toObject();
    found = View{node.value("shell").toString(),
                 QRect(rect.value("x").toInt(), rect.value("y").toInt(),
                       rect.value("width").toInt(), rect.value("height").toInt()),
                 node.value("fullscreen_mode").toInt() != 0};
  });
  return found;
}
