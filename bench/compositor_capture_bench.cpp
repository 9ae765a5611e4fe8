// What one grab of the subtitle band costs through the compositor's copy on a wlroots desktop
// (screencopy on headless sway, the demo game a native Wayland window there) against the X
// screen copy through shared memory (XShm on the X server the benchmark runs on, the demo game
// there too): the live cycle makes such a grab about 30 times a second on the GUI thread.
// Needs a 1920x1080 X display (bench/run.sh under xvfb-run) and sway with XWayland.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <functional>

#include "bench_stats.h"
#include "bench_support.h"
#include "capture/line_grabber.h"
#include "demo_layout.h"
#include "e2e/demo_game_process.h"
#include "e2e/wayland_session.h"
#include "e2e/x_desktop.h"
#include "platform/compositor_capture.h"
#include "platform/x_shm_grabber.h"

namespace {

constexpr int kGrabs = 300;
constexpr double kTargetGrabRatio = 3;
const QSize kScreen(1920, 1080);
const char kSubtitle[] = "Halt! Who goes there?";

QRect DemoBand() {
  const CaptureConfig config = DemoCaptureConfig(kScreen);
  const Band band = CaptureBand(config.bandTop, config.bandWidth, config.lineHeight, 0,
                                kScreen.width());
  return QRect(band.x, band.y, band.width, band.height);
}

struct Grabs {
  std::function<QImage(const QRect&)> grab;
  std::vector<double> ms;
};

void RunGrabs(benchmark::State& state, Grabs* run) {
  const QRect band = DemoBand();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const QImage image = run->grab(band);
    benchmark::DoNotOptimize(image.constBits());
    const double ms = MsSince(start);
    state.SetIterationTime(ms / 1000.0);
    run->ms.push_back(ms);
    if (image.isNull()) {
      state.SkipWithError("a grab failed");
      break;
    }
  }
}

// The subtitle's letters are in the band's copy.
bool ShowsSubtitle(const QImage& band) { return x_desktop::BrightPixels(band) > 100; }

int NotMeasured(const char* why) {
  std::printf("screencopy grab ratio: not measured, %s\n", why);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const auto app = MakeBenchmarkApplication(argc, argv);
  if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
    return NotMeasured("it needs an X server");
  }
  WaylandSession session(WaylandSession::Compositor::Sway);
  if (const QString why = session.Unavailable(); !why.isEmpty()) {
    return NotMeasured(qPrintable(why));
  }
  if (const QString failure = session.Start(); !failure.isEmpty()) {
    std::fprintf(stderr, "sway did not start: %s\n", qPrintable(failure));
    return 1;
  }
  std::unique_ptr<QProcess> waylandGame =
      session.Run("varnolet-demo-game", {"--stdin", "--wayland"});
  if (!QTest::qWaitFor(
          [&] {
            const auto view = session.WaylandView(waylandGame->processId());
            return view && view->fullscreen;
          },
          20000)) {
    std::fprintf(stderr, "the demo game did not come up full screen on sway\n");
    return 1;
  }
  waylandGame->write(QByteArray(kSubtitle) + "\n");
  DemoGameProcess xGame;
  if (!xGame.Start()) return 1;
  xGame.ShowSubtitle(kSubtitle);
  QTest::qWait(1000);

  // This process joins the sway session as one of its Wayland clients.
  qputenv("XDG_RUNTIME_DIR", session.runtimeDir().toUtf8());
  qputenv("WAYLAND_DISPLAY", session.waylandDisplay().toUtf8());
  const auto openStart = std::chrono::steady_clock::now();
  const std::unique_ptr<CompositorCapture> screencopy = OpenWlrScreencopy();
  const double openMs = MsSince(openStart);
  const std::unique_ptr<XShmGrabber> xshm = XShmGrabber::Open();
  if (!screencopy || !xshm) {
    std::fprintf(stderr, "no %s\n", screencopy ? "XShm" : "screencopy");
    return 1;
  }
  if (!ShowsSubtitle(screencopy->Grab(DemoBand())) || !ShowsSubtitle(xshm->Grab(DemoBand()))) {
    std::fprintf(stderr, "a band copy shows no subtitle\n");
    return 1;
  }

  Grabs xshmGrabs{[&](const QRect& rect) { return xshm->Grab(rect); }, {}};
  Grabs screencopyGrabs{[&](const QRect& rect) { return screencopy->Grab(rect); }, {}};
  RegisterTimedByHand("band_grab/xshm_xvfb", RunGrabs, &xshmGrabs, kGrabs, benchmark::kMicrosecond);
  RegisterTimedByHand("band_grab/screencopy_sway", RunGrabs, &screencopyGrabs, kGrabs,
                      benchmark::kMicrosecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  waylandGame->closeWriteChannel();
  waylandGame->waitForFinished(3000);

  const double xshmMs = Median(xshmGrabs.ms);
  const double screencopyMs = Median(screencopyGrabs.ms);
  const double ratio = xshmMs > 0 ? screencopyMs / xshmMs : 0;
  std::printf("screencopy connection: opened in %.2f ms\n", openMs);
  std::printf("screencopy grab: median %.3f ms, p95 %.3f ms, max %.3f ms\n", screencopyMs,
              Percentile(screencopyGrabs.ms, 95), Max(screencopyGrabs.ms));
  std::printf("xshm grab: median %.3f ms, p95 %.3f ms, max %.3f ms\n", xshmMs,
              Percentile(xshmGrabs.ms, 95), Max(xshmGrabs.ms));
  std::printf(
      "screencopy grab ratio: screencopy median %.3f ms / XShm median %.3f ms = %.1fx "
      "(band %dx%d)\n",
      screencopyMs, xshmMs, ratio, DemoBand().width(), DemoBand().height());
  return 0;
}
