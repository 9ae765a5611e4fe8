// What reading the game's own window costs: one grab of the subtitle band from the demo game's
// window (finding it, translating the band into its coordinates, naming its pixmap, reading)
// beside one grab of the same band from the screen; and the whole live cycle, grab to painted
// overlay picture, with each. Needs an X server with the Composite extension (Xvfb has it).

#include <benchmark/benchmark.h>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdio>

#include "bench_stats.h"
#include "bench_support.h"
#include "capture/capture_cycle.h"
#include "capture/resident_ocr.h"
#include "demo_layout.h"
#include "overlay/subtitle_renderer.h"
#include "platform/clock.h"
#include "platform/window_source.h"
#include "translation/lookup.h"

namespace {

constexpr int kGrabs = 300;
constexpr int kCycles = 40;
constexpr int kCycleTimeoutMs = 10000;
constexpr double kTargetGrabRatio = 1.5;
const QSize kScreen(1920, 1080);
// Lines of the demo translation's first chapter, shown in turn so that every cycle reads.
const QStringList kSubtitles = {"Halt! Who goes there?", "Thank you.",
                                "Who is there? Come closer to the fire."};

double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

CaptureSetup DemoSetup() {
  const CaptureConfig config = DemoCaptureConfig(kScreen);
  CaptureSetup setup;
  setup.band = CaptureBand(config.bandTop, config.bandWidth, config.lineHeight, 0, kScreen.width());
  setup.rows = {config.scanRow1, config.scanRow2, config.scanRow3};
  return setup;
}

struct Grabs {
  ScreenSource* source;
  std::vector<double> ms;
};

void RunGrabs(benchmark::State& state, Grabs* run) {
  const Band band = DemoSetup().band;
  const QRect rect(band.x, band.y, band.width, band.height);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const QImage image = run->source->Grab(rect);
    benchmark::DoNotOptimize(image.constBits());
    const double ms = MsSince(start);
    state.SetIterationTime(ms / 1000.0);
    run->ms.push_back(ms);
  }
  if (run->source->WindowMissing()) state.SkipWithError("the game's window was not found");
}

// Live translation without its windows over the demo game: each cycle reads a new subtitle.
struct Cycles {
  ScreenSource* source;
  OcrEngine* engine;
  TranslationFile* file;
  QProcess* game;
  std::vector<double> ms;
};

class FixedClock : public Clock {
 public:
  qint64 NowMs() const override { return now; }
  qint64 now = 0;
};

void RunCycles(benchmark::State& state, Cycles* run) {
  FixedClock clock;
  Lookup lookup(*run->file);
  lookup.SetSelectedChapter(1);
  SubtitleRenderer renderer(lookup);
  CaptureCycle cycle(*run->source, *run->engine, clock, DemoSetup);
  QEventLoop loop;
  std::chrono::steady_clock::time_point end;
  QObject::connect(&cycle, &CaptureCycle::cycleFinished,
                   [&](const QString& line1, const QString& line2) {
                     renderer.RenderSubtitle(line1, line2);
                     end = std::chrono::steady_clock::now();
                     loop.quit();
                   });
  cycle.Start();
  int subtitle = 0;
  for (auto _ : state) {
    run->game->write((kSubtitles[subtitle++ % kSubtitles.size()] + "\n").toUtf8());
    // Untimed: the game draws the line at its next frame.
    QTest::qWait(250);
    clock.now += CaptureCycle::kCyclePeriodMs;
    const auto start = std::chrono::steady_clock::now();
    cycle.StartCycleIfDue();
    if (cycle.state() == CaptureCycle::State::Idle) {
      state.SkipWithError("the subtitle was not found in the band");
      break;
    }
    QTimer::singleShot(kCycleTimeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    const double ms = std::chrono::duration<double, std::milli>(end - start).count();
    state.SetIterationTime(std::max(ms, 0.0) / 1000.0);
    run->ms.push_back(ms);
  }
  cycle.Stop();
}

}  // namespace

int main(int argc, char** argv) {
  const auto app = MakeBenchmarkApplication(argc, argv);
  if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
    std::printf("window grab ratio: not measured, it needs an X server\n");
    return 0;
  }
  // The cycle writes its line images below data/ of the working folder, as the program does.
  const QTemporaryDir work;
  QDir(work.path()).mkpath("data/tesseract");
  QFile::copy(kRunDir + "/data/tesseract/lumcfg", work.filePath("data/tesseract/lumcfg"));
  QDir::setCurrent(work.path());
  if (!QFile::copy(kRunDir + "/tr/demo.tr", work.filePath("demo.tr"))) return 1;
  std::unique_ptr<TranslationFile> file = TranslationFile::Open(work.filePath("demo.tr"), nullptr);
  if (!file) return 1;

  QProcess game;
  game.setProcessChannelMode(QProcess::ForwardedChannels);
  game.start(kRunDir + "/varnolet-demo-game",
             {"--size", "1920x1080", "--position", "0,0", "--stdin"});
  if (!game.waitForStarted(5000)) return 1;
  game.write((kSubtitles.first() + "\n").toUtf8());
  QTest::qWait(2000);

  QtScreenSource screen;
  WindowScreenSource window;
  ResidentOcr resident(kRunDir + QStringLiteral("/varnolet-ocr"));
  Grabs screenGrabs{&screen, {}};
  Grabs windowGrabs{&window, {}};
  Cycles screenCycles{&screen, &resident, file.get(), &game, {}};
  Cycles windowCycles{&window, &resident, file.get(), &game, {}};
  RegisterTimedByHand("band_grab/screen", RunGrabs, &screenGrabs, kGrabs, benchmark::kMicrosecond);
  RegisterTimedByHand("band_grab/window", RunGrabs, &windowGrabs, kGrabs, benchmark::kMicrosecond);
  RegisterTimedByHand("live_cycle/screen", RunCycles, &screenCycles, kCycles);
  RegisterTimedByHand("live_cycle/window", RunCycles, &windowCycles, kCycles);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  game.closeWriteChannel();
  game.waitForFinished(3000);

  const double screenMs = Median(screenGrabs.ms);
  const double windowMs = Median(windowGrabs.ms);
  const double ratio = screenMs > 0 ? windowMs / screenMs : 0;
  std::printf(
      "window grab ratio: window median %.3f ms / screen band median %.3f ms = %.2fx "
      "(target <= %.1fx: %s)\n",
      windowMs, screenMs, ratio, kTargetGrabRatio,
      ratio > 0 && ratio <= kTargetGrabRatio ? "met" : "NOT met");
  const double screenCycleMs = Median(screenCycles.ms);
  const double windowCycleMs = Median(windowCycles.ms);
  std::printf(
      "live cycle ratio: with window capture median %.1f ms / with the screen copy median %.1f ms "
      "= %.2fx\n",
      windowCycleMs, screenCycleMs, screenCycleMs > 0 ? windowCycleMs / screenCycleMs : 0);
  return 0;
}
