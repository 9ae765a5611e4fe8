// One capture cycle from the screen grab to the painted overlay picture: grab, strip cleaning,
// scaling, JPEG line image, OCR, lookup and rendering, driven through the real CaptureCycle. The
// resident engine against the command-line engine, on the same subtitles in the same run; the
// subtitle changes every cycle, so every cycle reads and paints.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>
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

void RunCycles(benchmark::State& state, Engine* engine) {
  ManualClock clock;
  ScenePipeline pipeline(*engine->engine, clock, *engine->file);
  if (auto* perfect = dynamic_cast<PerfectOcr*>(engine->engine)) perfect->Watch(&pipeline.screen);
  TimeCyclesOverNewSubtitles(state, pipeline, clock, kCycleTimeoutMs,
                             [engine](double ms, bool painted) {
                               engine->msPerCycle.push_back(ms);
                               ++engine->cycles;
                               if (painted) ++engine->painted;
                             });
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
