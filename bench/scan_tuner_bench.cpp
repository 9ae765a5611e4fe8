// What recording and calibrating cost: the two-line cycle of scan recording from the grab to
// both recognised texts with the resident engine, beside the one-line cycle of live translation
// in the same run; and the tuner's preview redraw (monitor copy, outlines, scaling to 370 rows)
// at 1920 x 1080, beside the bare copy of the monitor.

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <chrono>
#include <cstdio>

#include "bench_stats.h"
#include "bench_support.h"
#include "capture/resident_ocr.h"
#include "platform/screen_source.h"
#include "subtitle_scene.h"
#include "tuning/tuner_preview.h"

namespace {

constexpr int kCycles = 80;
constexpr int kRedraws = 60;
constexpr int kCycleTimeoutMs = 10000;
constexpr double kTargetTwoLineMs = 80.0;
constexpr double kTargetPreviewMs = 50.0;
const Monitor kMonitor{0, 0, 1920, 1080};

struct Cycles {
  OcrEngine* engine;
  TranslationFile* file;
  bool twoLines;
  std::vector<double> ms;
};

void RunCycles(benchmark::State& state, Cycles* run) {
  ManualClock clock;
  ScenePipeline pipeline(*run->engine, clock, *run->file, run->twoLines);
  // A new subtitle every cycle, so that both lines are read each time.
  TimeCyclesOverNewSubtitles(state, pipeline, clock, kCycleTimeoutMs,
                             [run](double ms, bool) { run->ms.push_back(ms); });
}

struct Redraws {
  ScreenSource* screen;
  bool outlineAndScale;
  std::vector<double> ms;
};

void RunRedraws(benchmark::State& state, Redraws* run) {
  ScreenSource& screen = *run->screen;
  TunerValues values;
  values.top = 900;
  values.lineHeight = 31;
  values.width = 1000;
  values.outlineHeight = 62;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const QImage picture = run->outlineAndScale
                               ? DrawTunerPreview(screen, 0, kMonitor, values, 700)
                               : screen.Grab(QRect(0, 0, kMonitor.width, kMonitor.height));
    benchmark::DoNotOptimize(picture.constBits());
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(ms / 1000.0);
    run->ms.push_back(ms);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const auto app = MakeBenchmarkApplication(argc, argv);

  const QTemporaryDir work;
  std::unique_ptr<TranslationFile> file = PrepareSceneFolder(work, kRunDir);
  if (!file) return 1;

  ResidentOcr resident(kRunDir + QStringLiteral("/varnolet-ocr"));
  Cycles oneLine{&resident, file.get(), false, {}};
  Cycles twoLines{&resident, file.get(), true, {}};
  // The real screen copy where there is an X screen to copy, the scene's picture otherwise.
  const bool onX = QGuiApplication::platformName() == QStringLiteral("xcb");
  SceneScreen scene;
  QtScreenSource xScreen;
  ScreenSource* screen = onX ? static_cast<ScreenSource*>(&xScreen) : &scene;
  Redraws copyOnly{screen, false, {}};
  Redraws preview{screen, true, {}};
  RegisterTimedByHand("scan_cycle/one_line", RunCycles, &oneLine, kCycles);
  RegisterTimedByHand("scan_cycle/two_lines", RunCycles, &twoLines, kCycles);
  RegisterTimedByHand("tuner_preview/monitor_copy", RunRedraws, &copyOnly, kRedraws);
  RegisterTimedByHand("tuner_preview/redraw", RunRedraws, &preview, kRedraws);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  const double oneMs = Median(oneLine.ms);
  const double twoMs = Median(twoLines.ms);
  std::printf(
      "scan cycle ratio: two lines median %.1f ms / one line median %.1f ms = %.2fx "
      "(target two lines < %.0f ms: %s)\n",
      twoMs, oneMs, oneMs > 0 ? twoMs / oneMs : 0, kTargetTwoLineMs,
      twoMs > 0 && twoMs < kTargetTwoLineMs ? "met" : "NOT met");
  const double copyMs = Median(copyOnly.ms);
  const double previewMs = Median(preview.ms);
  std::printf(
      "tuner preview ratio (%s): redraw median %.1f ms / monitor copy median %.1f ms = %.1fx "
      "(target redraw < %.0f ms: %s)\n",
      onX ? "X screen" : "picture", previewMs, copyMs, copyMs > 0 ? previewMs / copyMs : 0,
      kTargetPreviewMs, previewMs > 0 && previewMs < kTargetPreviewMs ? "met" : "NOT met");
  return 0;
}
