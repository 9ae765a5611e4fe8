// What reading a native Wayland game through KWin's ScreenShot2 interface costs, on a virtual
// KWin the bench starts itself (kwin-wayland and xwayland; as root the session runs as the test
// user). In the session: one copy of a 1000x80 band and of a 1920x200 band through KWin, from the
// ask to the picture, against an X shared-memory copy of the same band from XWayland; and the
// processor time of asking for a band 30 times a second. Then the processor time of Varnolet (with
// its OCR helper) and of KWin while a subtitle stands still: Varnolet reading the native game
// through KWin against reading the same game under XWayland through its X window.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTest>
#include <cstdio>
#include <functional>

#include "bench_stats.h"
#include "e2e/wayland_session.h"
#include "platform/compositor_capture.h"
#include "platform/x_shm_grabber.h"
#include "process_stat.h"

namespace {

constexpr char kInSession[] = "--in-session";
constexpr char kProgram[] = "kwin_capture_bench";
constexpr int kKWinCopies = 40;
constexpr int kXCopies = 300;
constexpr int kCopyTimeoutMs = 3000;
constexpr int kAskEveryMs = 33;
constexpr int kMeasureSeconds = 10;
constexpr int kSettleSeconds = 8;
const QSize kSmallBand(1000, 80);
const QSize kWideBand(1920, 200);
constexpr int kBandTop = 860;

double MsSince(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e6; }

// Processor time of `processes` over `seconds` of wall time, in % of one core.
std::vector<double> PercentOfACore(const std::vector<std::function<double()>>& processes,
                                   int seconds, const std::function<void()>& meanwhile = {}) {
  std::vector<double> before;
  for (const auto& process : processes) before.push_back(process());
  QElapsedTimer wall;
  wall.start();
  while (wall.elapsed() < seconds * 1000) {
    if (meanwhile) meanwhile();
    QTest::qWait(kAskEveryMs);
  }
  std::vector<double> percent;
  for (size_t i = 0; i < processes.size(); ++i) {
    percent.push_back(100.0 * (processes[i]() - before[i]) / (double(wall.elapsed()) / 1000));
  }
  return percent;
}

double TreeSeconds(qint64 pid) {
  double seconds = ProcessSeconds(pid);
  for (qint64 child : ChildrenOf(pid)) seconds += ProcessSeconds(child);
  return seconds;
}

// Times a band of `size` through KWin: each copy is of a rectangle one pixel lower or higher than
// the one before, so that none is answered from an earlier copy.
std::vector<double> TimeKWinCopies(CompositorCapture& kwin, const QSize& size) {
  std::vector<double> ms;
  for (int i = 0; i < kKWinCopies; ++i) {
    const QRect band(QPoint((1920 - size.width()) / 2, kBandTop + i % 2), size);
    QElapsedTimer timer;
    timer.start();
    QImage copy = kwin.Grab(band);
    while (copy.isNull() && timer.elapsed() < kCopyTimeoutMs) {
      QTest::qSleep(1);
      copy = kwin.Grab(band);
    }
    if (copy.isNull() || copy.size() != size) return {};
    ms.push_back(MsSince(timer));
  }
  return ms;
}

std::vector<double> TimeXCopies(XShmGrabber& x, const QSize& size) {
  std::vector<double> ms;
  const QRect band(QPoint((1920 - size.width()) / 2, kBandTop), size);
  for (int i = 0; i < kXCopies; ++i) {
    QElapsedTimer timer;
    timer.start();
    if (x.Grab(band).isNull()) return {};
    ms.push_back(MsSince(timer));
  }
  return ms;
}

// The part run inside the session, as a program KWin lets copy the screen.
int MeasureCopies(int argc, char** argv, qint64 kwinPid) {
  qputenv("QT_QPA_PLATFORM", "xcb");
  QGuiApplication app(argc, argv);
  std::unique_ptr<CompositorCapture> kwin = OpenKWinScreenShot();
  std::unique_ptr<XShmGrabber> x = XShmGrabber::Open();
  if (!kwin || !x) {
    std::fprintf(stderr, "%s\n", !kwin ? "KWin refused the copy" : "XWayland shares no memory");
    return 1;
  }
  for (const QSize& size : {kSmallBand, kWideBand}) {
    const std::vector<double> kwinMs = TimeKWinCopies(*kwin, size);
    const std::vector<double> xMs = TimeXCopies(*x, size);
    if (kwinMs.empty() || xMs.empty()) {
      std::fprintf(stderr, "a %dx%d copy failed\n", size.width(), size.height());
      return 1;
    }
    std::printf(
        "%dx%d band: ScreenShot2 median %.1f ms, p90 %.1f ms, max %.1f ms over %zu copies; "
        "X shared memory median %.3f ms; ratio %.0fx\n",
        size.width(), size.height(), Median(kwinMs), Percentile(kwinMs, 90), Max(kwinMs),
        kwinMs.size(), Median(xMs), Median(kwinMs) / Median(xMs));
  }
  const QRect band(QPoint(460, kBandTop), kSmallBand);
  const std::vector<double> percent =
      PercentOfACore({[] { return ProcessSeconds(QCoreApplication::applicationPid()); },
                      [&] { return ProcessSeconds(kwinPid); }},
                     kMeasureSeconds, [&] { kwin->Grab(band); });
  std::printf(
      "a 1000x80 band asked every %d ms for %d s: %.2f %% of a core here, kwin_wayland %.2f %%\n",
      kAskEveryMs, kMeasureSeconds, percent[0], percent[1]);
  return 0;
}

struct StillCost {
  double varnolet = 0;
  double kwin = 0;
};

// Varnolet started on the demo game with a standing subtitle, measured once it has read it.
std::optional<StillCost> MeasureStill(const WaylandSession& session,
                                      const QStringList& gameOptions) {
  std::unique_ptr<QProcess> game = session.Run("varnolet-demo-game", gameOptions);
  game->write("Halt! Who goes there?\n");
  std::unique_ptr<QProcess> varnolet = session.Run("varnolet", {"--start"});
  QTest::qWait(kSettleSeconds * 1000);
  const qint64 pid = varnolet->processId();
  const std::vector<double> percent = PercentOfACore(
      {[&] { return TreeSeconds(pid); }, [&] { return ProcessSeconds(session.compositorPid()); }},
      kMeasureSeconds);
  const bool ran = varnolet->state() == QProcess::Running;
  varnolet->terminate();
  varnolet->waitForFinished(10000);
  game->closeWriteChannel();
  game->waitForFinished(5000);
  if (!ran) return std::nullopt;
  return StillCost{percent[0], percent[1]};
}

int Measure(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  WaylandSession session(WaylandSession::Compositor::KWin);
  if (const QString why = session.Unavailable(); !why.isEmpty()) {
    std::fprintf(stderr, "%s\n", qPrintable(why));
    return 1;
  }
  session.AllowScreenCopies(kProgram);
  if (const QString failure = session.Start(); !failure.isEmpty()) {
    std::fprintf(stderr, "%s\n", qPrintable(failure));
    return 1;
  }
  if (!QFile::copy(QCoreApplication::applicationFilePath(), session.runDir() + "/" + kProgram) ||
      !session.UseDemoTranslation()) {
    std::fprintf(stderr, "cannot lay out the session's folder\n");
    return 1;
  }

  {
    std::unique_ptr<QProcess> game = session.Run("varnolet-demo-game", {"--stdin", "--wayland"});
    game->write("Halt! Who goes there?\n");
    QTest::qWait(kSettleSeconds * 1000);
    const double idle =
        PercentOfACore({[&] { return ProcessSeconds(session.compositorPid()); }}, kMeasureSeconds)
            .front();
    std::printf("kwin_wayland with the native game alone: %.2f %% of a core\n", idle);
    std::unique_ptr<QProcess> copies =
        session.Run(kProgram, {kInSession, QString::number(session.compositorPid())});
    copies->waitForFinished(180000);
    std::fputs(copies->readAllStandardOutput().constData(), stdout);
    game->closeWriteChannel();
    game->waitForFinished(5000);
    if (copies->exitCode() != 0) return 1;
  }

  const std::optional<StillCost> native = MeasureStill(session, {"--stdin", "--wayland"});
  const std::optional<StillCost> xwayland = MeasureStill(session, {"--stdin"});
  if (!native || !xwayland) {
    std::fprintf(stderr, "Varnolet did not keep running\n");
    return 1;
  }
  std::printf(
      "a still subtitle, %d s: Varnolet and its helper %.2f %% of a core reading the native game "
      "through KWin, %.2f %% reading its X window; kwin_wayland %.2f %% and %.2f %%; "
      "Varnolet's ratio %.1fx, KWin's ratio %.1fx\n",
      kMeasureSeconds, native->varnolet, xwayland->varnolet, native->kwin, xwayland->kwin,
      native->varnolet / std::max(xwayland->varnolet, 0.01),
      native->kwin / std::max(xwayland->kwin, 0.01));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && QByteArray(argv[1]) == kInSession) {
    return MeasureCopies(argc, argv, QByteArray(argv[2]).toLongLong());
  }
  return Measure(argc, argv);
}
