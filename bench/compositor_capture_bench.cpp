// What one grab of the subtitle band costs through the compositor's copy on a wlroots desktop
// (screencopy on headless sway, the demo game a native Wayland window there) against the X
// screen copy through shared memory (XShm on the X server the benchmark runs on, the demo game
// there too): the live cycle makes such a grab about 30 times a second on the GUI thread, and
// so does this, with the line left on screen (the demo's scene still drifts at 15 frames a
// second) and with the other line shown before every grab. A copy counts as current when it
// shows the line on screen at the grab: screencopy answers with the copy the compositor made
// since the previous grab, where XShm reads the screen as it is.
// Needs a 1920x1080 X display (bench/run.sh under xvfb-run) and sway with XWayland.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <tuple>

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
// The live cycle's change check: about 30 grabs a second.
constexpr int kGrabPeriodMs = 33;
const QSize kScreen(1920, 1080);

QRect DemoBand() {
  const CaptureConfig config = DemoCaptureConfig(kScreen);
  const Band band =
      CaptureBand(config.bandTop, config.bandWidth, config.lineHeight, 0, kScreen.width());
  return QRect(band.x, band.y, band.width, band.height);
}

// The subtitle letters are in the band's copy.
bool ShowsSubtitle(const QImage& band) { return x_desktop::BrightPixels(band) > 100; }

// One way of copying the band, beside the game it reads.
struct Side {
  std::function<QImage(const QRect&)> grab;
  std::function<void(const char*)> show;
  // Each line's letters (kLines), counted in a copy taken well after it was shown.
  std::vector<int> letterPixels = {};
  int shown = 0;
};

const char* const kLines[] = {"Halt! Who goes there?", "Will you let me pass?"};

void LearnLines(Side& side) {
  for (const char* line : kLines) {
    side.show(line);
    QTest::qWait(300);
    side.grab(DemoBand());
    QTest::qWait(300);
    side.letterPixels.push_back(x_desktop::BrightPixels(side.grab(DemoBand())));
  }
  side.shown = 1;
}

// The drifting scene moves a few bright pixels: the line is the one whose count is nearer.
bool ShowsLineOnScreen(const Side& side, const QImage& copy) {
  const int pixels = x_desktop::BrightPixels(copy);
  return std::abs(pixels - side.letterPixels[side.shown]) <
         std::abs(pixels - side.letterPixels[1 - side.shown]);
}

struct Grabs {
  Side* side;
  bool newLine;
  std::vector<double> ms;
  int currentCopies = 0;
};

void RunGrabs(benchmark::State& state, Grabs* run) {
  const QRect band = DemoBand();
  Side& side = *run->side;
  for (auto _ : state) {
    if (run->newLine) {
      side.shown = 1 - side.shown;
      side.show(kLines[side.shown]);
    }
    QTest::qWait(kGrabPeriodMs);
    const auto start = std::chrono::steady_clock::now();
    const QImage image = side.grab(band);
    benchmark::DoNotOptimize(image.constBits());
    const double ms = MsSince(start);
    state.SetIterationTime(ms / 1000.0);
    run->ms.push_back(ms);
    if (!ShowsSubtitle(image)) {
      state.SkipWithError("a grab failed or showed no subtitle");
      break;
    }
    run->currentCopies += ShowsLineOnScreen(side, image) ? 1 : 0;
  }
}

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
  DemoGameProcess xGame;
  if (!xGame.Start()) return 1;

  // This process joins the sway session as one of its Wayland clients.
  qputenv("XDG_RUNTIME_DIR", session.runtimeDir().toUtf8());
  qputenv("WAYLAND_DISPLAY", session.waylandDisplay().toUtf8());
  auto start = std::chrono::steady_clock::now();
  const std::unique_ptr<CompositorCapture> screencopy = OpenWlrScreencopy();
  const double openMs = MsSince(start);
  const std::unique_ptr<XShmGrabber> xshm = XShmGrabber::Open();
  if (!screencopy || !xshm) {
    std::fprintf(stderr, "no %s\n", screencopy ? "XShm" : "screencopy");
    return 1;
  }
  const auto showOnSway = [&](const char* line) {
    waylandGame->write(QByteArray(line) + "\n");
    waylandGame->waitForBytesWritten();
  };
  Side xshmSide{[&](const QRect& rect) { return xshm->Grab(rect); },
                [&](const char* line) { xGame.ShowSubtitle(line); }};
  Side screencopySide{[&](const QRect& rect) { return screencopy->Grab(rect); }, showOnSway};
  screencopySide.show(kLines[0]);
  QTest::qWait(500);
  start = std::chrono::steady_clock::now();
  const QImage firstCopy = screencopy->Grab(DemoBand());
  const double firstGrabMs = MsSince(start);
  if (!ShowsSubtitle(firstCopy)) {
    std::fprintf(stderr, "the band's first copy shows no subtitle\n");
    return 1;
  }
  LearnLines(xshmSide);
  LearnLines(screencopySide);

  Grabs xshmSame{&xshmSide, false, {}};
  Grabs xshmNew{&xshmSide, true, {}};
  Grabs screencopySame{&screencopySide, false, {}};
  Grabs screencopyNew{&screencopySide, true, {}};
  const std::pair<const char*, Grabs*> runs[] = {
      {"band_grab/xshm_xvfb/same_line", &xshmSame},
      {"band_grab/xshm_xvfb/new_line", &xshmNew},
      {"band_grab/screencopy_sway/same_line", &screencopySame},
      {"band_grab/screencopy_sway/new_line", &screencopyNew}};
  for (const auto& [name, grabs] : runs) {
    RegisterTimedByHand(name, RunGrabs, grabs, kGrabs, benchmark::kMicrosecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  waylandGame->closeWriteChannel();
  waylandGame->waitForFinished(3000);

  std::printf("screencopy connection: opened in %.2f ms, first copy of the band %.2f ms\n", openMs,
              firstGrabMs);
  for (const auto& [name, grabs] : runs) {
    std::printf("%s: median %.3f ms, p95 %.3f ms, max %.3f ms; %d of %zu copies current\n", name,
                Median(grabs->ms), Percentile(grabs->ms, 95), Max(grabs->ms), grabs->currentCopies,
                grabs->ms.size());
  }
  for (const auto& [name, screencopyGrabs, xshmGrabs] :
       {std::tuple("same line", &screencopySame, &xshmSame),
        {"new line", &screencopyNew, &xshmNew}}) {
    const double screencopyMs = Median(screencopyGrabs->ms);
    const double xshmMs = Median(xshmGrabs->ms);
    std::printf(
        "screencopy grab ratio (%s): screencopy median %.3f ms / XShm median %.3f ms = %.1fx "
        "(band %dx%d, every %d ms)\n",
        name, screencopyMs, xshmMs, xshmMs > 0 ? screencopyMs / xshmMs : 0, DemoBand().width(),
        DemoBand().height(), kGrabPeriodMs);
  }
  return 0;
}
