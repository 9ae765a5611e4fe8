// Start-up to a visible control window: `varnolet` started in a copy of the runnable folder with
// only tr/empty.tr, timed from the start of the process until its 220x355 window is mapped, on a
// private X server. The baseline is a minimal Qt Widgets program showing one empty window of the
// same size. Each run ends the program with SIGTERM.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>

#include "bench_stats.h"
#include "bench_support.h"
#include "x_map_watcher.h"

namespace {

const QString kEmptyWindowProgram = QStringLiteral(VARNOLET_EMPTY_WINDOW_PROGRAM);
const QSize kControlWindowSize(220, 355);
constexpr int kRuns = 10;
constexpr auto kWindowTimeout = std::chrono::seconds(15);
constexpr int kEndTimeoutMs = 5000;
constexpr double kTargetSeconds = 0.5;

// An X server of our own: no window manager, no other program's windows, nothing on screen.
class PrivateXServer {
 public:
  PrivateXServer() {
    server_.setProgram(QStringLiteral("Xvfb"));
    // With -displayfd the server picks a free display and writes its number to standard output.
    server_.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"),
                          QStringLiteral("-screen"), QStringLiteral("0"),
                          QStringLiteral("1920x1080x24"), QStringLiteral("-nolisten"),
                          QStringLiteral("tcp")});
    server_.setStandardErrorFile(QProcess::nullDevice());
    server_.start();
    while (server_.waitForReadyRead(10000) && !server_.canReadLine()) {
    }
    const QByteArray number = server_.readLine().trimmed();
    if (!number.isEmpty()) display_ = QStringLiteral(":") + QString::fromLatin1(number);
  }
  ~PrivateXServer() {
    server_.terminate();
    if (!server_.waitForFinished(kEndTimeoutMs)) server_.kill();
  }
  QString display() const { return display_; }

 private:
  QProcess server_;
  QString display_;
};

// Copies the files below `from` that `keep` accepts (paths relative to `from`).
bool CopyTree(const QString& from, const QString& to, bool (*keep)(const QString&)) {
  QDirIterator files(from, QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString source = files.next();
    const QString relative = QDir(from).relativeFilePath(source);
    if (!keep(relative)) continue;
    const QString target = to + QStringLiteral("/") + relative;
    if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(source, target)) return false;
  }
  return true;
}

// The runnable folder as the build lays it out, without anything a run left behind: no settings
// file, no line images, and no translation but the fallback.
bool KeepForFreshStart(const QString& relative) {
  if (relative.startsWith(QStringLiteral("tr/"))) return relative == QStringLiteral("tr/empty.tr");
  return relative != QStringLiteral("data/settings.txt") &&
         !relative.startsWith(QStringLiteral("data/resized"));
}

struct Program {
  QString path;
  QString workDir;
  const QString* display;
  XMapWatcher* watcher;
  std::vector<double> seconds = {};
  int endedCleanly = 0;
  QString problem = {};
};

// Starts the program, waits for its window and ends it with SIGTERM; the seconds it took to show
// the window, nothing when it did not show one.
std::optional<double> TimeOneStart(Program& program) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DISPLAY"), *program.display);
  environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
  process.setProcessEnvironment(environment);
  process.setWorkingDirectory(program.workDir);
  process.setProgram(program.path);
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  program.watcher->Drain();

  const auto start = std::chrono::steady_clock::now();
  process.start();
  std::optional<std::chrono::steady_clock::time_point> shown;
  QString otherWindows;
  if (process.waitForStarted()) {
    shown = program.watcher->WaitForWindow(process.processId(), kControlWindowSize,
                                           start + kWindowTimeout, &otherWindows);
  }
  process.terminate();
  if (process.waitForFinished(kEndTimeoutMs)) {
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) {
      ++program.endedCleanly;
    }
  } else {
    process.kill();
    process.waitForFinished(kEndTimeoutMs);
  }
  if (!shown) {
    program.problem = QStringLiteral("%1 showed no %2x%3 window (other windows:%4)")
                          .arg(program.path)
                          .arg(kControlWindowSize.width())
                          .arg(kControlWindowSize.height())
                          .arg(otherWindows.isEmpty() ? QStringLiteral(" none") : otherWindows);
    return std::nullopt;
  }
  return std::chrono::duration<double>(*shown - start).count();
}

void StartPrograms(benchmark::State& state, Program* program) {
  TimeOneStart(*program);  // untimed: warms the file cache and writes the first settings file
  program->endedCleanly = 0;
  for (auto _ : state) {
    const std::optional<double> seconds = TimeOneStart(*program);
    if (!seconds) {
      state.SkipWithError(program->problem.toUtf8().constData());
      break;
    }
    state.SetIterationTime(*seconds);
    program->seconds.push_back(*seconds);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);

  QTemporaryDir work;
  const QString runCopy = work.path() + QStringLiteral("/run");
  if (!work.isValid() || !CopyTree(kRunDir, runCopy, KeepForFreshStart) ||
      !QFile::exists(runCopy + QStringLiteral("/tr/empty.tr"))) {
    std::fprintf(stderr, "cannot copy %s with its tr/empty.tr\n", qPrintable(kRunDir));
    return 1;
  }
  PrivateXServer server;
  const QString display = server.display();
  XMapWatcher watcher(display);
  if (display.isEmpty() || !watcher.connected()) {
    std::fprintf(stderr, "cannot start a private X server (Xvfb)\n");
    return 1;
  }

  Program varnolet{.path = runCopy + QStringLiteral("/varnolet"),
                   .workDir = runCopy,
                   .display = &display,
                   .watcher = &watcher};
  Program emptyWindow{.path = kEmptyWindowProgram,
                      .workDir = work.path(),
                      .display = &display,
                      .watcher = &watcher};
  for (Program* program : {&emptyWindow, &varnolet}) {
    RegisterTimedByHand(program == &varnolet ? "startup/varnolet" : "startup/empty_window",
                        StartPrograms, program, kRuns);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  const double varnoletSeconds = Median(varnolet.seconds);
  const double emptySeconds = Median(emptyWindow.seconds);
  const bool met = !varnolet.seconds.empty() && varnoletSeconds < kTargetSeconds;
  std::printf(
      "startup ratio: varnolet median %.0f ms / empty Qt window median %.0f ms = %.2fx "
      "(target varnolet < %.0f ms: %s)\n",
      varnoletSeconds * 1000, emptySeconds * 1000,
      emptySeconds > 0 ? varnoletSeconds / emptySeconds : 0, kTargetSeconds * 1000,
      met ? "met" : "NOT met");
  std::printf("startup: varnolet ended with status 0 on SIGTERM in %d of %zu runs\n",
              varnolet.endedCleanly, varnolet.seconds.size());
  if (!varnolet.problem.isEmpty()) std::printf("startup: %s\n", qPrintable(varnolet.problem));
  if (!emptyWindow.problem.isEmpty()) std::printf("startup: %s\n", qPrintable(emptyWindow.problem));
  return varnolet.seconds.empty() || emptyWindow.seconds.empty() ? 1 : 0;
}
