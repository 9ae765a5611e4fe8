// One capture cycle from the screen grab to the painted overlay picture: grab, strip cleaning,
// scaling, JPEG line image, OCR, lookup and rendering, driven through the real CaptureCycle. The
// resident engine against the command-line engine, on the same subtitles in the same run; the
// subtitle changes every cycle, so every cycle reads and paints.

#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstdio>

#include "bench_stats.h"
#include "bench_support.h"
#include "capture/resident_ocr.h"
#include "capture/tesseract_process.h"
#include "subtitle_scene.h"

namespace {

constexpr int kProcessCycles = 24;
constexpr int kResidentCycles = 120;
constexpr int kCycleTimeoutMs = 10000;
constexpr double kTargetResidentMs = 60.0;

// Answers with the subtitle on screen at once: what the cycle costs without the recognition.
class PerfectOcr : public OcrEngine {
 public:
  QString ReadLine(int) override {
    return screen_ ? SceneSubtitles()[screen_->shownSubtitle()] : QString();
  }
  void Watch(const SceneScreen* screen) { screen_ = screen; }

 private:
  const SceneScreen* screen_ = nullptr;
};

struct Engine {
  OcrEngine* engine;
  TranslationFile* file;
  std::vector<double> msPerCycle;
  int cycles = 0;
  int painted = 0;
};

// Runs one cycle at once (the clock is moved past the period) and returns its milliseconds from
// the grab to the painted picture; nothing when the cycle did not finish.
std::optional<double> RunCycle(ScenePipeline& pipeline, ManualClock& clock) {
  QEventLoop loop;
  std::chrono::steady_clock::time_point end;
  const QMetaObject::Connection done =
      QObject::connect(&pipeline.cycle, &CaptureCycle::cycleFinished, &loop, [&] {
        end = std::chrono::steady_clock::now();
        loop.quit();
      });
  clock.Advance(CaptureCycle::kCyclePeriodMs);
  const auto start = std::chrono::steady_clock::now();
  pipeline.cycle.StartCycleIfDue();
  // A cycle whose strip was rejected goes straight back to Idle and reads nothing.
  const bool reading = pipeline.cycle.state() != CaptureCycle::State::Idle;
  if (reading) {
    QTimer::singleShot(kCycleTimeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
  }
  QObject::disconnect(done);
  if (!reading || end < start) return std::nullopt;
  // The renderer's handler is connected first, so the picture is painted by now.
  return std::chrono::duration<double, std::milli>(end - start).count();
}

void RunCycles(benchmark::State& state, Engine* engine) {
  ManualClock clock;
  ScenePipeline pipeline(*engine->engine, clock, *engine->file);
  if (auto* perfect = dynamic_cast<PerfectOcr*>(engine->engine)) perfect->Watch(&pipeline.screen);
  pipeline.cycle.Start();
  RunCycle(pipeline, clock);  // untimed: starts a resident helper and warms the caches
  size_t subtitle = 0;
  for (auto _ : state) {
    pipeline.screen.ShowSubtitle(++subtitle);
    const int paintedBefore = pipeline.picturesPainted;
    const std::optional<double> ms = RunCycle(pipeline, clock);
    if (!ms) {
      state.SkipWithError("a capture cycle did not finish");
      break;
    }
    state.SetIterationTime(*ms / 1000.0);
    engine->msPerCycle.push_back(*ms);
    ++engine->cycles;
    engine->painted += pipeline.picturesPainted - paintedBefore;
  }
  pipeline.cycle.Stop();
}

}  // namespace

int main(int argc, char** argv) {
  const auto app = MakeBenchmarkApplication(argc, argv);

  const QTemporaryDir work;
  std::unique_ptr<TranslationFile> file = PrepareSceneFolder(work, kRunDir);
  if (!file) return 1;

  TesseractProcess process;
  ResidentOcr resident(kRunDir + QStringLiteral("/varnolet-ocr"));
  Engine byProcess{&process, file.get(), {}};
  Engine byResident{&resident, file.get(), {}};
  PerfectOcr perfect;
  Engine withoutOcr{&perfect, file.get(), {}};
  RegisterTimedByHand("capture_cycle/process", RunCycles, &byProcess, kProcessCycles);
  RegisterTimedByHand("capture_cycle/resident", RunCycles, &byResident, kResidentCycles);
  RegisterTimedByHand("capture_cycle/without_ocr", RunCycles, &withoutOcr, kResidentCycles);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  const double processMs = Median(byProcess.msPerCycle);
  const double residentMs = Median(byResident.msPerCycle);
  std::printf(
      "capture cycle ratio: process median %.1f ms / resident median %.1f ms = %.1fx "
      "(target resident < %.0f ms: %s)\n",
      processMs, residentMs, residentMs > 0 ? processMs / residentMs : 0, kTargetResidentMs,
      residentMs > 0 && residentMs < kTargetResidentMs ? "met" : "NOT met");
  std::printf(
      "capture cycle: translation painted in %d of %d resident and %d of %d process cycles\n",
      byResident.painted, byResident.cycles, byProcess.painted, byProcess.cycles);
  std::printf("capture cycle: median %.1f ms of a cycle is everything but the recognition\n",
              Median(withoutOcr.msPerCycle));
  return 0;
}
