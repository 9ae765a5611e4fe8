// varnolet-tr export of a 20,100-line file (two categories of 10,050 lines, each English line
// said twice in its category, as the editor allows) against a tenth of it: the ratio shows that
// export grows linearly (about 10x) rather than with the square of a category (about 100x).
// Prints the medians, the import of the same text for comparison, and the 1 s target.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench_stats.h"
#include "bench_support.h"
#include "commands.h"

namespace {

constexpr int kLargeLines = 20100;
constexpr int kSmallLines = kLargeLines / 10;
constexpr int kCategories = 2;
constexpr int kRuns = 7;
constexpr double kTargetMs = 1000;

// The text form of a file of `lines` lines, each English text twice in its category.
QByteArray SourceText(int lines) {
  QString text = QStringLiteral("title = Bench\n\n[characters]\nJana\n\n[chapter 1]\n");
  const int perCategory = lines / kCategories;
  for (int category = 0; category < kCategories; ++category) {
    text += QStringLiteral("\n[category Scene %1]\n").arg(category);
    for (int line = 0; line < perCategory; ++line) {
      text += QStringLiteral("%1 | Line %2 of the scene%3 | Řádek %2\n")
                  .arg(line % 3 ? QString() : QStringLiteral("Jana"))
                  .arg(line / 2)
                  .arg(line % 2 ? QStringLiteral("...") : QStringLiteral("."));
    }
  }
  return text.toUtf8();
}

struct Scenario {
  QString name;
  int lines;
  std::vector<double> importMs, exportMs;
};

// Each run imports the text into a new file, then exports that file.
void ImportAndExport(benchmark::State& state, Scenario* scenario) {
  QFile source(scenario->name + ".txt");
  if (!source.open(QIODevice::WriteOnly) || source.write(SourceText(scenario->lines)) < 0) {
    state.SkipWithError("cannot write the source");
    return;
  }
  source.close();
  int run = 0;
  for (auto _ : state) {
    const QString path = QStringLiteral("tr/%1-%2.tr").arg(scenario->name).arg(run++);
    QString errText, outText;
    QTextStream err(&errText), out(&outText);
    const auto importStart = std::chrono::steady_clock::now();
    const int imported = RunImport(path, source.fileName(), err);
    scenario->importMs.push_back(MsSince(importStart));
    const auto exportStart = std::chrono::steady_clock::now();
    const int exported = RunExport(path, out, err);
    const double ms = MsSince(exportStart);
    if (imported != 0 || exported != 0) {
      std::fprintf(stderr, "%s\n", qPrintable(errText.right(500)));
      state.SkipWithError("import or export failed");
      return;
    }
    state.SetIterationTime(ms / 1000);
    scenario->exportMs.push_back(ms);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  const QTemporaryDir work;
  if (!EnterWorkFolder(work)) return 1;

  Scenario small{QStringLiteral("small"), kSmallLines, {}, {}};
  Scenario large{QStringLiteral("large"), kLargeLines, {}, {}};
  RegisterTimedByHand("export/2010", ImportAndExport, &small, kRuns);
  RegisterTimedByHand("export/20100", ImportAndExport, &large, kRuns);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  const double smallMs = Median(small.exportMs);
  const double largeMs = Median(large.exportMs);
  std::printf(
      "export ratio: %d lines median %.0f ms / %d lines median %.1f ms = %.1fx (linear gives "
      "about 10x); import of the same %d lines median %.0f ms (target %d lines <= %.0f ms: %s)\n",
      kLargeLines, largeMs, kSmallLines, smallMs, smallMs > 0 ? largeMs / smallMs : 0, kLargeLines,
      Median(large.importMs), kLargeLines, kTargetMs, largeMs <= kTargetMs ? "met" : "NOT met");
  return 0;
}
