// The editor on a small file (a category of 100 lines, one of 10,000, an empty one) and on a file
// of 1,000,000 lines (the same three categories, then scenes of 50 lines): listing a category
// (filling the line list and painting it), saving the order and marks after a line was moved, and
// opening the file to a painted editor window. Prints the medians side by side with their ratios
// against the small file measured in the same run, and how much the memory grew while a category
// of 10,000 lines was listed against one of 100.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench_stats.h"
#include "bench_support.h"
#include "editor/editor.h"
#include "editor/editor_window.h"
#include "editor/line_editing.h"
#include "translation/lookup.h"
#include "translation/translation_file.h"

namespace {

constexpr int kSmall = 100;
constexpr int kLarge = 10000;
constexpr int kFileLines = 1000000;
constexpr int kSceneLines = 50;
constexpr int kRuns = 15;
constexpr int kOpenRuns = 5;
constexpr double kTargetListMs = 100;
constexpr double kTargetSaveMs = 300;
constexpr double kTargetOpenMs = 1000;
// Where the categories stand in the category box.
constexpr int kSmallIndex = 0, kLargeIndex = 1, kEmptyIndex = 2, kSceneIndex = 10000;

// Boxes have nobody to answer them here; a failure is printed and spoils the figures.
class PrintingDialogs : public Dialogs {
 public:
  void ShowError(const QString& title, const QString& text) override {
    std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
  }
  void ShowMessage(const QString& title, const QString& text) override { ShowError(title, text); }
  bool AskYesNo(const QString&, const QString&) override { return false; }
  UnsavedEdits AskSaveDiscardStay(const QString&, const QString&) override {
    return UnsavedEdits::kDiscard;
  }
  QString ChooseFile(const QString&, const QString&) override { return {}; }
};

void InsertScene(TranslationFile& file, qint64 category, int lines) {
  for (int position = 0; position < lines; ++position) {
    file.InsertLine(
        QStringLiteral("Line %1 of the scene...").arg(position),
        position % 10 ? QStringLiteral("Řádek %1").arg(position) : QStringLiteral("Dva\\nřádky"),
        position, category, position % 3 ? 0 : 1, position % 7 == 0);
  }
}

// Category 1 holds kSmall lines, category 2 kLarge lines, category 3 none; with `totalLines`
// above that, scenes of kSceneLines lines follow up to that many lines.
bool GenerateFile(const QString& path, int totalLines) {
  if (!TranslationFile::Create(path, nullptr)) return false;
  std::unique_ptr<TranslationFile> file = TranslationFile::Open(path, nullptr);
  if (!file) return false;
  file->BeginBatch();
  file->InsertCharacter(QStringLiteral("Jana"));
  const int sizes[] = {kSmall, kLarge, 0};
  for (int size : sizes) {
    InsertScene(*file, file->InsertCategory(QStringLiteral("Scene %1").arg(size), 1), size);
  }
  for (int lines = kSmall + kLarge; lines < totalLines; lines += kSceneLines) {
    const qint64 category =
        file->InsertCategory(QStringLiteral("Scene"), 1 + lines * 2 / totalLines);
    InsertScene(*file, category, kSceneLines);
  }
  return file->CommitBatch();
}

// The editor on one file, as `varnolet editor` builds it.
struct OpenEditor {
  explicit OpenEditor(const QString& path)
      : file(TranslationFile::Open(path, nullptr)),
        lookup(*file),
        editor(*file, lookup, dialogs, texts) {
    editor.window().show();
    QApplication::processEvents();
  }
  PrintingDialogs dialogs;
  LanguageTable texts;
  std::unique_ptr<TranslationFile> file;
  Lookup lookup;
  Editor editor;
};

struct Scenario {
  const QString* path;
  int categoryIndex;
  std::vector<double> ms{};
  std::unique_ptr<OpenEditor> open{};
  Editor& editor() {
    if (!open) open = std::make_unique<OpenEditor>(*path);
    return open->editor;
  }
};

// From the empty category to the measured one, as a translator switches scenes, painted.
void ListCategory(benchmark::State& state, Scenario* scenario) {
  QComboBox* box = scenario->editor().window().categoryBox();
  for (auto _ : state) {
    box->setCurrentIndex(kEmptyIndex);
    QApplication::processEvents();
    const auto start = std::chrono::steady_clock::now();
    box->setCurrentIndex(scenario->categoryIndex);
    QApplication::processEvents();
    const double ms = MsSince(start);
    state.SetIterationTime(ms / 1000);
    scenario->ms.push_back(ms);
  }
}

// One line moved down from the middle, then every position and mark of the list stored.
void SaveOrder(benchmark::State& state, Scenario* scenario) {
  scenario->editor().window().categoryBox()->setCurrentIndex(scenario->categoryIndex);
  LineEditing& lines = scenario->editor().lines();
  for (auto _ : state) {
    lines.SelectRow(kSmall / 2);
    lines.MoveLine(LineEditing::Direction::kDown);
    const auto start = std::chrono::steady_clock::now();
    lines.SaveOrderAndState();
    const double ms = MsSince(start);
    state.SetIterationTime(ms / 1000);
    scenario->ms.push_back(ms);
  }
}

// From nothing to the painted editor window with the first category listed.
void OpenFile(benchmark::State& state, Scenario* scenario) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    OpenEditor open(*scenario->path);
    const double ms = MsSince(start);
    state.SetIterationTime(ms / 1000);
    scenario->ms.push_back(ms);
  }
}

void PrintRatio(const char* what, const Scenario& baseline, const char* baselineName,
                const Scenario& measured, const char* measuredName, double targetMs) {
  const double baselineMs = Median(baseline.ms);
  const double measuredMs = Median(measured.ms);
  std::printf(
      "editor %s ratio: %s median %.1f ms / %s median %.2f ms = %.1fx "
      "(target %s < %.0f ms: %s)\n",
      what, measuredName, measuredMs, baselineName, baselineMs,
      baselineMs > 0 ? measuredMs / baselineMs : 0, measuredName, targetMs,
      measuredMs < targetMs ? "met" : "NOT met");
}

// The resident memory of this process in KiB, from /proc.
long ResidentKiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  }
  return 0;
}

// Growth of the resident memory while each category is listed for the first time.
void PrintListingMemory(const QString& path) {
  OpenEditor open(path);
  QComboBox* box = open.editor.window().categoryBox();
  long growth[2] = {};
  int index = 0;
  for (int category : {kSmallIndex, kLargeIndex}) {
    box->setCurrentIndex(kEmptyIndex);
    QApplication::processEvents();
    const long before = ResidentKiB();
    box->setCurrentIndex(category);
    QApplication::processEvents();
    growth[index++] = ResidentKiB() - before;
  }
  std::printf(
      "editor memory ratio: listing %d lines grew the process by %ld KiB, listing %d lines by "
      "%ld KiB (%.0f bytes per further listed line)\n",
      kLarge, growth[1], kSmall, growth[0],
      double(growth[1] - growth[0]) * 1024 / (kLarge - kSmall));
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);

  QTemporaryDir work;
  if (!EnterWorkFolder(work)) return 1;
  const QString smallPath = TranslationFile::PathFor("editor");
  const QString largePath = TranslationFile::PathFor("million");
  if (!GenerateFile(smallPath, 0) || !GenerateFile(largePath, kFileLines)) return 1;

  Scenario listSmall{&smallPath, kSmallIndex}, listLarge{&smallPath, kLargeIndex};
  Scenario listScene{&largePath, kSceneIndex}, listLargeInMillion{&largePath, kLargeIndex};
  Scenario saveSmall{&smallPath, kSmallIndex}, saveLarge{&smallPath, kLargeIndex};
  Scenario openSmall{&smallPath, 0}, openMillion{&largePath, 0};
  RegisterTimedByHand("editor/list_category/100", ListCategory, &listSmall, kRuns);
  RegisterTimedByHand("editor/list_category/10000", ListCategory, &listLarge, kRuns);
  RegisterTimedByHand("editor/list_category/50_of_1M", ListCategory, &listScene, kRuns);
  RegisterTimedByHand("editor/list_category/10000_of_1M", ListCategory, &listLargeInMillion, kRuns);
  RegisterTimedByHand("editor/save_order/100", SaveOrder, &saveSmall, kRuns);
  RegisterTimedByHand("editor/save_order/10000", SaveOrder, &saveLarge, kRuns);
  RegisterTimedByHand("editor/open/small", OpenFile, &openSmall, kOpenRuns);
  RegisterTimedByHand("editor/open/1M", OpenFile, &openMillion, kOpenRuns);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  PrintRatio("listing a category", listSmall, "100 lines", listLarge, "10,000 lines",
             kTargetListMs);
  PrintRatio("listing a category of a 1M-line file", listSmall, "100 lines of a small file",
             listScene, "50 lines of 1M", kTargetListMs);
  PrintRatio("listing a large category of a 1M-line file", listSmall, "100 lines of a small file",
             listLargeInMillion, "10,000 lines of 1M", kTargetListMs);
  PrintRatio("saving order and marks", saveSmall, "100 lines", saveLarge, "10,000 lines",
             kTargetSaveMs);
  PrintRatio("opening", openSmall, "a 10,100-line file", openMillion, "a 1M-line file",
             kTargetOpenMs);
  PrintListingMemory(largePath);
  return 0;
}
