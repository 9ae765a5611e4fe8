// The editor on a category of 10,000 lines against one of 100: listing the category (filling the
// line list and painting it) and saving the order and marks after a line was moved. Prints the
// medians side by side and their ratio, against the 0.3 s a translator may wait.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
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
constexpr int kRuns = 15;
constexpr double kTargetMs = 300;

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

// Category 1 holds kSmall lines, category 2 kLarge lines, category 3 none.
bool GenerateFile(const QString& path) {
  if (!TranslationFile::Create(path, nullptr)) return false;
  std::unique_ptr<TranslationFile> file = TranslationFile::Open(path, nullptr);
  if (!file) return false;
  file->BeginBatch();
  file->InsertCharacter(QStringLiteral("Jana"));
  const int sizes[] = {kSmall, kLarge};
  for (int category = 1; category <= 2; ++category) {
    file->InsertCategory(QStringLiteral("Scene %1").arg(category), 1);
    for (int position = 0; position < sizes[category - 1]; ++position) {
      file->InsertLine(
          QStringLiteral("Line %1 of the scene...").arg(position),
          position % 10 ? QStringLiteral("Řádek %1").arg(position) : QStringLiteral("Dva\\nřádky"),
          position, category, position % 3 ? 0 : 1, position % 7 == 0);
    }
  }
  file->InsertCategory(QStringLiteral("Empty"), 1);
  return file->CommitBatch();
}

struct Scenario {
  Editor* editor;
  int categoryIndex;
  std::vector<double> ms;
};

// From the empty category to the measured one, as a translator switches scenes, painted.
void ListCategory(benchmark::State& state, Scenario* scenario) {
  QComboBox* box = scenario->editor->window().categoryBox();
  for (auto _ : state) {
    box->setCurrentIndex(2);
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
  scenario->editor->window().categoryBox()->setCurrentIndex(scenario->categoryIndex);
  LineEditing& lines = scenario->editor->lines();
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

void PrintRatio(const char* what, const Scenario& small, const Scenario& large) {
  const double smallMs = Median(small.ms);
  const double largeMs = Median(large.ms);
  std::printf(
      "editor %s ratio: %d lines median %.1f ms / %d lines median %.2f ms = %.0fx "
      "(target %d lines < %.0f ms: %s)\n",
      what, kLarge, largeMs, kSmall, smallMs, smallMs > 0 ? largeMs / smallMs : 0, kLarge,
      kTargetMs, largeMs < kTargetMs ? "met" : "NOT met");
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);

  QTemporaryDir work;
  if (!work.isValid() || !QDir::setCurrent(work.path()) || !QDir().mkpath("tr")) return 1;
  const QString path = TranslationFile::PathFor("editor");
  if (!GenerateFile(path)) return 1;
  std::unique_ptr<TranslationFile> file = TranslationFile::Open(path, nullptr);
  if (!file) return 1;
  PrintingDialogs dialogs;
  LanguageTable texts;
  Lookup lookup(*file);
  Editor editor(*file, lookup, dialogs, texts);
  editor.window().show();

  Scenario listSmall{&editor, 0, {}}, listLarge{&editor, 1, {}};
  Scenario saveSmall{&editor, 0, {}}, saveLarge{&editor, 1, {}};
  RegisterTimedByHand("editor/list_category/100", ListCategory, &listSmall, kRuns);
  RegisterTimedByHand("editor/list_category/10000", ListCategory, &listLarge, kRuns);
  RegisterTimedByHand("editor/save_order/100", SaveOrder, &saveSmall, kRuns);
  RegisterTimedByHand("editor/save_order/10000", SaveOrder, &saveLarge, kRuns);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  PrintRatio("listing a category", listSmall, listLarge);
  PrintRatio("saving order and marks", saveSmall, saveLarge);
  return 0;
}
