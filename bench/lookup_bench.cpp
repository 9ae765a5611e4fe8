// Looking up one recognised line in a generated 1,000,000-line translation file: with the lookup
// index that opening a file adds, against a copy of the same file without it. Prints the median,
// mean, 99th percentile and worst lookup (with its line) in context (a playthrough in story order)
// and out of context (every lookup searches the whole chapter), and the ratios of the medians.
// Then lines misread by one letter and lines the file does not hold, on that file and on one of
// 100,000 lines: tolerant matching against the exact lookup that misses them.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "bench_stats.h"
#include "bench_support.h"
#include "translation/lookup.h"
#include "translation/translation_file.h"

namespace {

constexpr int kLines = 1000000;
// Tolerant matching is held to its goal on a file of this size, and also timed on the large one.
constexpr int kTolerantGoalLines = 100000;
constexpr int kLinesPerCategory = 50;
constexpr int kChapters = 2;
constexpr int kCharacters = 12;
constexpr int kIndexedLookups = 20000;
constexpr int kUnindexedLookups = 30;
constexpr double kTargetIndexedMs = 0.1;
constexpr int kTolerantLookups = 3000;
constexpr double kTargetTolerantMs = 1.0;

// Short lines every game repeats in many scenes.
const char* const kCommonLines[] = {
    "Yes.",      "No.",      "Follow me.",    "What?",      "Thank you.",
    "Let's go!", "Wait...",  "I don't know.", "Over here!", "Be careful.",
    "Hello.",    "Goodbye.", "Come on!",      "Really?",    "Stay here.",
    "Run!",      "Listen.",  "Hurry up!",     "I'm sorry.", "Of course.",
    "Look out!", "Where?",   "Maybe.",        "Not now.",   "We did it!",
};
const char* const kSubjects[] = {"I",           "We",          "You",           "They",
                                 "The captain", "My brother",  "The guards",    "Nobody",
                                 "The old man", "Your father", "The smugglers", "She",
                                 "He",          "The priest",  "Everyone",      "The soldiers"};
const char* const kVerbs[] = {
    "saw",    "need",           "will find",   "lost",        "remember",   "are looking for",
    "hid",    "must not touch", "heard about", "took",        "can't open", "have to reach",
    "forgot", "burned",         "sold",        "are guarding"};
const char* const kObjects[] = {
    "the key",    "the old ship", "a way out",  "the village", "your sword", "the letter",
    "the map",    "the tower",    "the gate",   "the money",   "the body",   "the lantern",
    "the horses", "the book",     "the well",   "the crown",   "the bridge", "the prisoner",
    "the boat",   "the mine",     "the cellar", "the ring",    "the wagon",  "the chapel"};
const char* const kPlaces[] = {"",
                               " in the forest",
                               " at the harbour",
                               " tonight",
                               " near the river",
                               " last winter",
                               " again",
                               " in the mine",
                               " before dawn",
                               " on the hill",
                               " yesterday",
                               " for you"};
const char* const kEndings[] = {".", "!", "?", "..."};

template <typename T, size_t N>
const T& Pick(const T (&items)[N], std::mt19937& random) {
  return items[random() % N];
}

// A subtitle as the engine recognises it: one in five a common short line, the rest sentences
// that mostly occur once or a few times.
QString GeneratedLine(std::mt19937& random) {
  if (random() % 5 == 0) return QString::fromUtf8(Pick(kCommonLines, random));
  return QStringLiteral("%1 %2 %3%4%5")
      .arg(QString::fromUtf8(Pick(kSubjects, random)), QString::fromUtf8(Pick(kVerbs, random)),
           QString::fromUtf8(Pick(kObjects, random)), QString::fromUtf8(Pick(kPlaces, random)),
           QString::fromUtf8(Pick(kEndings, random)));
}

// The line as an engine may misread it: one letter taken for a look-alike, or lost.
QString Misread(QString line, std::mt19937& random) {
  const qsizetype at = qsizetype(random() % std::max<qsizetype>(1, line.size() - 1));
  static const QHash<QChar, QChar> lookAlikes = {{u'I', u'l'}, {u'l', u'1'}, {u'o', u'0'},
                                                 {u'O', u'0'}, {u'e', u'c'}, {u'a', u'o'}};
  for (qsizetype i = at; i < line.size(); ++i) {
    if (lookAlikes.contains(line[i])) {
      line[i] = lookAlikes.value(line[i]);
      return line;
    }
  }
  return line.remove(at, 1);
}

// A line the file does not hold: one word of a stored line replaced by another the file never
// uses, so the nearest key is a word away and the whole allowed distance has to be searched.
QString Unknown(QString line, std::mt19937& random) {
  static const char* const kStrangers[] = {"lighthouse", "Zanzibar", "sixty", "brambles"};
  const QStringList words = line.split(u' ');
  QStringList changed = words;
  changed[qsizetype(random() % words.size())] = QString::fromUtf8(Pick(kStrangers, random));
  return changed.join(u' ');
}

// Writes the file and returns its lines in story order (category by category, by position).
std::vector<QString> GenerateFile(const QString& path, int lines) {
  std::vector<QString> story;
  if (!TranslationFile::Create(path, nullptr)) return story;
  std::unique_ptr<TranslationFile> file = TranslationFile::Open(path, nullptr);
  if (!file) return story;
  std::mt19937 random(20261213);
  file->BeginBatch();
  for (int character = 1; character <= kCharacters; ++character) {
    file->InsertCharacter(QStringLiteral("Character %1").arg(character));
  }
  const int categories = lines / kLinesPerCategory;
  for (int category = 1; category <= categories; ++category) {
    const int chapter = 1 + (category - 1) * kChapters / categories;
    file->InsertCategory(QStringLiteral("Scene %1").arg(category), chapter);
    for (int position = 0; position < kLinesPerCategory; ++position) {
      const QString line = GeneratedLine(random);
      file->InsertLine(line, QStringLiteral("Překlad %1").arg(story.size()), position, category,
                       random() % (kCharacters + 1));
      story.push_back(line);
    }
  }
  file->CommitBatch();
  return story;
}

struct Scenario {
  Lookup* lookup;
  const std::vector<QString>* story;
  bool inContext;
  std::vector<double> msPerLookup{};
  int found = 0;
  // The slowest lookup: a line that occurs thousands of times hides behind a small median.
  double worstMs = 0;
  QString worstKey{};
};

// Looks one line up and records its time; returns the seconds it took.
double TimeLookup(Scenario* scenario, const QString& recognised) {
  const auto start = std::chrono::steady_clock::now();
  const QString shown = scenario->lookup->LookupTranslation(recognised);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  const double ms = took.count() * 1000.0;
  scenario->msPerLookup.push_back(ms);
  if (ms > scenario->worstMs) {
    scenario->worstMs = ms;
    scenario->worstKey = recognised;
  }
  if (!shown.isEmpty()) ++scenario->found;
  return took.count();
}

// In context the lookups follow the story line by line, as a playthrough does; out of context the
// context is cleared before every lookup, so each one searches the whole chapter.
void LookUpLines(benchmark::State& state, Scenario* scenario) {
  const std::vector<QString>& story = *scenario->story;
  const size_t chapterLines = story.size() / kChapters;
  size_t next = 0;
  for (auto _ : state) {
    const size_t line = scenario->inContext ? next : (next * 7919) % chapterLines;
    ++next;
    if (!scenario->inContext) scenario->lookup->Reset();
    state.SetIterationTime(TimeLookup(scenario, story[line % chapterLines]));
  }
}

void Register(const char* name, Scenario* scenario, int lookups) {
  RegisterTimedByHand(name, LookUpLines, scenario, lookups, benchmark::kMicrosecond);
}

void PrintRatio(const char* what, const Scenario& indexed, const Scenario& unindexed) {
  const double indexedMs = Median(indexed.msPerLookup);
  const double unindexedMs = Median(unindexed.msPerLookup);
  std::printf(
      "lookup %s ratio: unindexed median %.3f ms / indexed median %.4f ms = %.0fx "
      "(target indexed < %.1f ms: %s; lines found %d of %zu and %d of %zu)\n",
      what, unindexedMs, indexedMs, indexedMs > 0 ? unindexedMs / indexedMs : 0, kTargetIndexedMs,
      indexedMs < kTargetIndexedMs ? "met" : "NOT met", indexed.found, indexed.msPerLookup.size(),
      unindexed.found, unindexed.msPerLookup.size());
  for (const auto& [name, scenario] : {std::pair{"indexed", &indexed}, {"unindexed", &unindexed}}) {
    std::printf(
        "  %s: median %.4f ms, mean %.4f ms (target < %.1f ms: %s), p99 %.3f ms, worst %.3f ms for "
        "\"%s\"\n",
        name, Median(scenario->msPerLookup), Mean(scenario->msPerLookup), kTargetIndexedMs,
        Mean(scenario->msPerLookup) < kTargetIndexedMs ? "met" : "NOT met",
        Percentile(scenario->msPerLookup, 99), scenario->worstMs, qPrintable(scenario->worstKey));
  }
}

// Times lookups of `lines` with tolerant matching and exactly; prints one line.
void PrintTolerantRatio(const char* what, const std::vector<QString>& lines, TranslationFile& file,
                        bool withGoal) {
  Lookup tolerant(file);
  Lookup exact(file);
  for (Lookup* lookup : {&tolerant, &exact}) lookup->SetSelectedChapter(1);
  tolerant.SetTolerant(true);
  // The index is built at the first miss; that is part of opening, not of each line.
  const auto buildStart = std::chrono::steady_clock::now();
  tolerant.LookupTranslation(QStringLiteral("Nothing like any line"));
  const std::chrono::duration<double, std::milli> buildMs =
      std::chrono::steady_clock::now() - buildStart;
  Scenario byTolerance{.lookup = &tolerant, .story = &lines, .inContext = true};
  Scenario byExactKey{.lookup = &exact, .story = &lines, .inContext = true};
  for (Scenario* scenario : {&byTolerance, &byExactKey}) {
    for (int i = 0; i < kTolerantLookups; ++i) {
      TimeLookup(scenario, lines[size_t(i) % lines.size()]);
    }
  }
  const double tolerantMs = Median(byTolerance.msPerLookup);
  const double exactMs = Median(byExactKey.msPerLookup);
  const double meanMs = Mean(byTolerance.msPerLookup);
  const QString verdict = withGoal ? QStringLiteral("target mean < %1 ms: %2")
                                         .arg(kTargetTolerantMs)
                                         .arg(meanMs < kTargetTolerantMs ? "met" : "NOT met")
                                   : QStringLiteral("no target at this size");
  std::printf(
      "lookup of %s ratio: tolerant median %.3f ms / exact median %.3f ms = %.1fx "
      "(%s; mean %.3f ms, p99 %.3f ms, worst %.3f ms for \"%s\"; found %d and %d of %d; index "
      "built in %.0f ms)\n",
      what, tolerantMs, exactMs, exactMs > 0 ? tolerantMs / exactMs : 0, qPrintable(verdict),
      meanMs, Percentile(byTolerance.msPerLookup, 99), byTolerance.worstMs,
      qPrintable(byTolerance.worstKey), byTolerance.found, byExactKey.found, kTolerantLookups,
      buildMs.count());
}

// Lines of chapter 1 misread by one letter, and lines the file does not hold, both missed by the
// exact lookup.
void PrintTolerantRatios(const char* size, const std::vector<QString>& story, TranslationFile& file,
                         bool withGoal) {
  std::mt19937 random(7);
  std::vector<QString> misread;
  std::vector<QString> unknown;
  for (size_t line = 0; line < story.size() / kChapters; ++line) {
    misread.push_back(Misread(story[line], random));
    unknown.push_back(Unknown(story[line], random));
  }
  PrintTolerantRatio(qPrintable(QStringLiteral("lines misread by a letter, %1").arg(size)), misread,
                     file, withGoal);
  PrintTolerantRatio(qPrintable(QStringLiteral("lines not in the file, %1").arg(size)), unknown,
                     file, withGoal);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);

  QTemporaryDir work;
  if (!work.isValid() || !QDir::setCurrent(work.path()) || !QDir().mkpath("tr")) return 1;
  const QString indexedPath = TranslationFile::PathFor("generated");
  const QString unindexedPath = TranslationFile::PathFor("unindexed");
  const std::vector<QString> story = GenerateFile(indexedPath, kLines);
  if (story.size() != size_t(kLines) || !QFile::copy(indexedPath, unindexedPath)) return 1;

  std::unique_ptr<TranslationFile> indexedFile = TranslationFile::Open(indexedPath, nullptr);
  std::unique_ptr<TranslationFile> unindexedFile = TranslationFile::Open(unindexedPath, nullptr);
  if (!indexedFile || !unindexedFile) return 1;
  // Opening adds the index, so the copy loses it on its own connection and is not opened again.
  if (!unindexedFile->database().Exec(QStringLiteral("DROP INDEX t_so_c_p"))) return 1;

  Lookup indexed(*indexedFile);
  Lookup unindexed(*unindexedFile);
  indexed.SetSelectedChapter(1);
  unindexed.SetSelectedChapter(1);
  Scenario indexedInContext{.lookup = &indexed, .story = &story, .inContext = true};
  Scenario unindexedInContext{.lookup = &unindexed, .story = &story, .inContext = true};
  Scenario indexedOutOfContext{.lookup = &indexed, .story = &story, .inContext = false};
  Scenario unindexedOutOfContext{.lookup = &unindexed, .story = &story, .inContext = false};
  Register("lookup/in_context/indexed", &indexedInContext, kIndexedLookups);
  Register("lookup/in_context/unindexed", &unindexedInContext, kUnindexedLookups);
  Register("lookup/out_of_context/indexed", &indexedOutOfContext, kIndexedLookups);
  Register("lookup/out_of_context/unindexed", &unindexedOutOfContext, kUnindexedLookups);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  PrintRatio("in context", indexedInContext, unindexedInContext);
  PrintRatio("out of context", indexedOutOfContext, unindexedOutOfContext);
  PrintTolerantRatios("1M lines", story, *indexedFile, false);

  const QString smallerPath = TranslationFile::PathFor("smaller");
  const std::vector<QString> smallerStory = GenerateFile(smallerPath, kTolerantGoalLines);
  std::unique_ptr<TranslationFile> smallerFile = TranslationFile::Open(smallerPath, nullptr);
  if (smallerStory.size() != size_t(kTolerantGoalLines) || !smallerFile) return 1;
  PrintTolerantRatios("100k lines", smallerStory, *smallerFile, true);
  return 0;
}
