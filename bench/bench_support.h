#pragma once

#include <benchmark/benchmark.h>

#include <QDir>
#include <QGuiApplication>
#include <QString>
#include <QTemporaryDir>
#include <chrono>
#include <memory>

// The runnable folder the benchmarks take the programs and data files from.
inline const QString kRunDir = QStringLiteral(VARNOLET_RUN_DIR);

// Qt for a benchmark that paints but shows no window: offscreen unless a display is there.
// Also lets Google Benchmark take its own flags.
inline std::unique_ptr<QGuiApplication> MakeBenchmarkApplication(int& argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  auto app = std::make_unique<QGuiApplication>(argc, argv);
  benchmark::Initialize(&argc, argv);
  return app;
}

// A benchmark that times each of a fixed number of iterations itself.
template <typename Run, typename Argument>
void RegisterTimedByHand(const char* name, Run run, Argument* argument, int iterations,
                         benchmark::TimeUnit unit = benchmark::kMillisecond) {
  benchmark::RegisterBenchmark(name, run, argument)
      ->Iterations(iterations)
      ->UseManualTime()
      ->Unit(unit);
}

// Makes the temporary folder the working folder, with an empty tr/ for translation files.
inline bool EnterWorkFolder(const QTemporaryDir& work) {
  return work.isValid() && QDir::setCurrent(work.path()) && QDir().mkpath("tr");
}

inline double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}
