// Processor time while live translation runs over drifting scenery: the real capture cycle with
// its timers, the lookup and the rendering, for a while with one subtitle standing still on
// screen, against a subtitle that changes every cycle (both at the fixed 400 ms pace), and a
// still subtitle under change-driven capture (a check every 33 ms), cleaned as a subtitle and as
// a text box of any light text. Counts this process, its finished children and the resident OCR
// helper, as a share of one core over the wall time.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>

#include "bench_support.h"
#include "capture/resident_ocr.h"
#include "platform/heap_settings.h"
#include "process_stat.h"
#include "subtitle_scene.h"

namespace {

constexpr int kRunMs = 10000;
constexpr int kFirstCycleTimeoutMs = 15000;
constexpr double kTargetStillPercent = 5.0;

// Counts the lines the engine is asked to read.
class CountingOcr : public OcrEngine {
 public:
  explicit CountingOcr(OcrEngine& engine) : engine_(engine) {}
  QString ReadLine(int lineNumber) override {
    ++reads;
    return engine_.ReadLine(lineNumber);
  }
  std::atomic<int> reads{0};

 private:
  OcrEngine& engine_;
};

double Seconds(const timeval& time) { return time.tv_sec + time.tv_usec / 1e6; }

double RusageSeconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

struct CpuSample {
  std::chrono::steady_clock::time_point wall;
  double ownAndChildren = 0;
  double helper = 0;
};

CpuSample Sample(qint64 helperPid) {
  return {std::chrono::steady_clock::now(),
          RusageSeconds(RUSAGE_SELF) + RusageSeconds(RUSAGE_CHILDREN), ProcessSeconds(helperPid)};
}

struct Scenario {
  const char* name;
  bool changing;
  TranslationFile* file;
  bool changeDriven = false;
  TextStyle style{};
  double cpuPercent = 0;
  int cycles = 0;
  int reads = 0;
  bool ran = false;
};

void RunLive(benchmark::State& state, Scenario* scenario) {
  for (auto _ : state) {
    ResidentOcr resident(kRunDir + QStringLiteral("/varnolet-ocr"));
    CountingOcr ocr(resident);
    SteadyClock clock;
    ScenePipeline pipeline(ocr, clock, *scenario->file, false, scenario->style);
    if (scenario->changeDriven) pipeline.cycle.SetInterval(CaptureCycle::kChangeDriven);
    size_t subtitle = 0;
    if (scenario->changing) {
      QObject::connect(&pipeline.cycle, &CaptureCycle::cycleFinished,
                       [&] { pipeline.screen.ShowSubtitle(++subtitle); });
    }
    // The first cycle starts the helper; the measurement begins after it.
    QEventLoop loop;
    QObject::connect(&pipeline.cycle, &CaptureCycle::cycleFinished, &loop, &QEventLoop::quit);
    QTimer::singleShot(kFirstCycleTimeoutMs, &loop, &QEventLoop::quit);
    pipeline.cycle.Start();
    loop.exec();
    const qint64 helperPid = resident.HelperProcessId();
    if (pipeline.cyclesFinished == 0 || helperPid == 0) {
      state.SkipWithError("the first capture cycle did not finish");
      return;
    }
    QObject::disconnect(&pipeline.cycle, nullptr, &loop, nullptr);
    const int cyclesBefore = pipeline.cyclesFinished;
    const int readsBefore = ocr.reads;
    const CpuSample before = Sample(helperPid);

    QTimer::singleShot(kRunMs, &loop, &QEventLoop::quit);
    loop.exec();
    pipeline.cycle.Stop();
    while (pipeline.cycle.ocrRunning())
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);

    const CpuSample after = Sample(helperPid);
    const double wall = std::chrono::duration<double>(after.wall - before.wall).count();
    const double cpu = after.ownAndChildren - before.ownAndChildren + after.helper - before.helper;
    state.SetIterationTime(wall);
    scenario->cpuPercent = 100.0 * cpu / wall;
    scenario->cycles = pipeline.cyclesFinished - cyclesBefore;
    scenario->reads = ocr.reads - readsBefore;
    scenario->ran = resident.HelperProcessId() == helperPid;
    state.counters["cpu_percent"] = scenario->cpuPercent;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // As the program itself does: the time measured is the program's.
  KeepBandBuffersInTheHeap();
  const auto app = MakeBenchmarkApplication(argc, argv);

  const QTemporaryDir work;
  std::unique_ptr<TranslationFile> file = PrepareSceneFolder(work, kRunDir);
  if (!file) return 1;

  Scenario still{.name = "live_cpu/still_subtitle", .changing = false, .file = file.get()};
  Scenario changing{.name = "live_cpu/changing_subtitle", .changing = true, .file = file.get()};
  Scenario checked{.name = "live_cpu/still_subtitle_checked",
                   .changing = false,
                   .file = file.get(),
                   .changeDriven = true};
  Scenario checkedBox = checked;
  checkedBox.name = "live_cpu/still_text_box_checked";
  checkedBox.style.ink = TextStyle::Ink::kAnyLight;
  for (Scenario* scenario : {&still, &changing, &checked, &checkedBox}) {
    RegisterTimedByHand(scenario->name, RunLive, scenario, 1, benchmark::kSecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  std::printf(
      "live cpu ratio: changing subtitle %.1f %% / still subtitle %.1f %% of one core = %.1fx "
      "(target still < %.0f %%: %s)\n",
      changing.cpuPercent, still.cpuPercent,
      still.cpuPercent > 0 ? changing.cpuPercent / still.cpuPercent : 0, kTargetStillPercent,
      still.cpuPercent < kTargetStillPercent ? "met" : "NOT met");
  std::printf(
      "live cpu: still subtitle %d OCR reads in %d cycles, changing subtitle %d in %d cycles%s\n",
      still.reads, still.cycles, changing.reads, changing.cycles,
      still.ran && changing.ran ? "" : " (the OCR helper was restarted: its time is incomplete)");
  std::printf(
      "live cpu ratio, change-driven still line: text box %.2f %% / subtitle %.2f %% of one core "
      "= %.2fx (%d and %d OCR reads; target < 1 %% each)\n",
      checkedBox.cpuPercent, checked.cpuPercent,
      checked.cpuPercent > 0 ? checkedBox.cpuPercent / checked.cpuPercent : 0, checkedBox.reads,
      checked.reads);
  return 0;
}
