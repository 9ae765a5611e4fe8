// A real game end to end: the Ren'Py tutorial (Debian's renpy-demo) full screen at 1920x1080 on a
// private X server with openbox, and Varnolet started with --start on a translation of the
// tutorial's first lines (tests/e2e/renpy/extract_renpy_lines.py, with placeholder translations
// "[CZ n] first words"). The tutorial is played with mouse clicks as a player would: start, the
// tutorials of the route, the answer to its one question, and a click to the next line a while
// after each line is shown (tests/e2e/renpy_tutorial.h). Per line it prints whether the overlay
// showed its translation (and how soon), nothing, or another line's translation; then the lines
// not translated exactly, read again from their box with the program's own cleaning and engine,
// and the processor time of each side. --keep saves the box and the overlay of those lines.
//
//   renpy_demo_bench [--lines N] [--dwell MS] [--cps N] [--settle MS] [--capture screen|window]
//                    [--keep DIR] [--game-nice N]
//
// --cps types the text out at N characters a second (0, the default: shown at once); --settle
// sets the configuration's settle_ms for it.
// --game-nice runs the game at that niceness: here Ren'Py draws with Mesa's software renderer,
// which takes a core even on a still line; a player's graphics card does that work.
// Exits 0 after printing the figures, 1 when the run could not be set up; it says "skipped" and
// exits 0 when renpy-demo is not installed.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <optional>

#include "bench_stats.h"
#include "capture/resident_ocr.h"
#include "capture/text_box_cleaner.h"
#include "e2e/openbox_process.h"
#include "e2e/renpy_tutorial.h"
#include "e2e/varnolet_process.h"
#include "e2e/x_desktop.h"
#include "platform/x_shm_grabber.h"
#include "process_stat.h"
#include "text/wrapped_rows.h"
#include "translation/translation_assets.h"
#include "translation/translation_file.h"

namespace {

using renpy_tutorial::LineResult;

const QSize kControlWindowSize(220, 355);

double NowMs() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Processor seconds of a process and its children (Varnolet's OCR helper).
double TreeSeconds(qint64 pid) {
  double seconds = ProcessSeconds(pid);
  for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
    const QList<QByteArray> fields = ProcessStatFields(entry.toLongLong());
    if (fields.size() > 1 && fields[1].toLongLong() == pid) {
      seconds += ProcessSeconds(entry.toLongLong());
    }
  }
  return seconds;
}

struct Options {
  renpy_tutorial::Tutorial::Options game;
  QString capture = "screen";
  QString keep;
  int settleMs = 0;  // the configuration's settle_ms, when not 0
};

// An X server of our own with a window manager, which full-screen windows need.
class PrivateDesktop {
 public:
  bool Start() {
    server_.setProgram("Xvfb");
    // With -displayfd the server picks a free display and writes its number to standard output.
    server_.setArguments({"-displayfd", "1", "-screen", "0", "1920x1080x24", "-nolisten", "tcp"});
    server_.setStandardErrorFile(QProcess::nullDevice());
    server_.start();
    while (server_.waitForReadyRead(10000) && !server_.canReadLine()) {
    }
    const QByteArray number = server_.readLine().trimmed();
    if (number.isEmpty()) return false;
    display_ = ":" + QString::fromLatin1(number);
    qputenv("DISPLAY", display_.toLatin1());
    return true;
  }
  bool StartWindowManager() { return windowManager_->Start(); }
  ~PrivateDesktop() {
    // The window manager goes first, with its object.
    windowManager_.reset();
    if (server_.state() == QProcess::NotRunning) return;
    server_.terminate();
    if (!server_.waitForFinished(5000)) server_.kill();
  }
  QString display() const { return display_; }

 private:
  QProcess server_;
  std::optional<OpenboxProcess> windowManager_{std::in_place};
  QString display_;
};

void Keep(const QString& folder, const LineResult& result) {
  if (folder.isEmpty()) return;
  QDir().mkpath(folder);
  const QString stem = QStringLiteral("%1/line-%2").arg(folder).arg(result.number, 3, 10, QChar('0'));
  result.band.save(stem + "-band.png");
  result.overlay.save(stem + "-overlay.png");
}

void PrintLine(const LineResult& result) {
  const char* outcome[] = {"translated", "MISSED", "WRONG", "NOT IN FILE"};
  std::printf("%3d %-11s %6.0f ms  %s%s%s\n", result.number, outcome[result.outcome],
              result.latencyMs, qPrintable(result.text.left(70)),
              result.uncertain ? "  (uncertain colour)" : "",
              result.wrongShown.isEmpty() ? ""
                                          : qPrintable("  shown: " + result.wrongShown.left(50)));
  std::fflush(stdout);
}

bool Exact(const LineResult& result) {
  return result.outcome == LineResult::kTranslated && !result.uncertain;
}

void Report(const std::vector<LineResult>& results, const Options& options) {
  int translated = 0, missed = 0, wrong = 0, notInFile = 0, uncertain = 0, endsUncertain = 0;
  std::vector<double> latencies, afterTyped, drawnAfter, afterStill, changes;
  for (const LineResult& result : results) {
    if (result.drawnAfterMs >= 0) drawnAfter.push_back(result.drawnAfterMs);
    switch (result.outcome) {
      case LineResult::kTranslated:
        ++translated;
        uncertain += result.uncertain;
        endsUncertain += result.endsUncertain;
        latencies.push_back(result.latencyMs);
        if (result.afterStillMs >= 0) afterStill.push_back(result.afterStillMs);
        changes.push_back(result.boxChanges);
        if (result.afterTypedMs >= 0) afterTyped.push_back(result.afterTypedMs);
        break;
      case LineResult::kMissed: ++missed; break;
      case LineResult::kWrong: ++wrong; break;
      case LineResult::kNotInFile: ++notInFile; break;
    }
  }
  const int lines = int(results.size());
  auto percent = [&](int n) { return lines ? 100.0 * n / lines : 0.0; };
  const QString speed = options.game.cps ? QString::number(options.game.cps) + " characters/s"
                                         : QStringLiteral("instant");
  std::printf(
      "\n%d lines shown (text speed %s, capture %s): translated %d (%.1f %%; %d of them first in "
      "the uncertain colour, found only tolerantly or among repeats, %d still so as the line "
      "left), missed %d (%.1f %%), WRONG %d (%.1f %%), not in the translation %d\n",
      lines, qPrintable(speed), qPrintable(options.capture), translated, percent(translated),
      uncertain, endsUncertain, missed, percent(missed), wrong, percent(wrong), notInFile);
  std::printf("latency, line on screen to its translation: median %.0f ms, p90 %.0f ms, max %.0f ms\n",
              Median(latencies), Percentile(latencies, 90), Max(latencies));
  if (!afterTyped.empty()) {
    std::printf("latency from the line typed out in full: median %.0f ms, p90 %.0f ms\n",
                Median(afterTyped), Percentile(afterTyped, 90));
  }
  std::printf("latency from the box's last change before the translation: median %.0f ms, p90 "
              "%.0f ms (the box changed %.1f times a line on average until then)\n",
              Median(afterStill), Percentile(afterStill, 90), Mean(changes));
  std::printf("(the game drew a line %.0f ms median after logging it, p90 %.0f ms)\n",
              Median(drawnAfter), Percentile(drawnAfter, 90));
  std::printf("goal: >= 95 %% translated (%s), 0 wrong (%s)\n",
              percent(translated) >= 95 ? "met" : "NOT met", wrong == 0 ? "met" : "NOT met");
}

// Reads the box of each line again with the program's own cleaning and engine: how the engine
// misread the lines not translated exactly, and what a box costs to read.
void Explain(const std::vector<LineResult>& results, const SourceConfig& config) {
  ResidentOcr engine(RunDir() + "/varnolet-ocr");
  std::printf("\nLines not translated exactly, read again from the box as they left it:\n");
  std::vector<double> cleanMs, readMs;
  for (const LineResult& result : results) {
    const double start = NowMs();
    const CleanedBox box = CleanTextBox(result.band, config.style, config.values.lineHeight,
                                        config.style.rowSpacing);
    const double cleaned = NowMs();
    const QString read =
        box.empty() ? QString()
                    : JoinWrappedRows(engine.ReadPixels(box.Stacked(kPixelLineHeight))
                                          .split(u'\n', Qt::SkipEmptyParts));
    if (result.number > 1) {  // the first read starts the engine
      cleanMs.push_back(cleaned - start);
      readMs.push_back(NowMs() - cleaned);
    }
    if (Exact(result)) continue;
    std::printf("%3d shown: %s\n    read:  %s\n", result.number, qPrintable(result.text),
                qPrintable(read));
  }
  std::printf("a box read again here: cleaning median %.1f ms, the engine median %.0f ms, p90 "
              "%.0f ms\n",
              Median(cleanMs), Median(readMs), Percentile(readMs, 90));
}

int Run(const Options& options) {
  if (!renpy_tutorial::Installed()) {
    std::printf("skipped: renpy-demo is not installed (scripts/install-deps.sh installs it)\n");
    return 0;
  }
  PrivateDesktop desktop;
  if (!desktop.Start()) {
    std::fprintf(stderr, "cannot start a private X server (Xvfb)\n");
    return 1;
  }
  qputenv("QT_QPA_PLATFORM", "xcb");
  int argc = 1;
  char name[] = "renpy_demo_bench";
  char* argv[] = {name, nullptr};
  QGuiApplication app(argc, argv);
  std::unique_ptr<XShmGrabber> screen = XShmGrabber::Open();
  if (!screen || !desktop.StartWindowManager()) {
    std::fprintf(stderr, "no shared-memory screen copies, or no window manager (openbox)\n");
    return 1;
  }
  QTemporaryDir work;
  VarnoletProcess varnolet;
  const QString data = varnolet.workDir().path();
  const auto source = renpy_tutorial::MakeTranslation(data, work.path(), options.capture,
                                                     options.settleMs);
  if (!source) return 1;
  QString error;
  auto file = TranslationFile::OpenReadOnly(data + "/tr/renpy-demo.tr", &error);
  if (!file) return 1;
  const renpy_tutorial::OverlayReader reader(*source, LoadTranslationAssets(*file, &error).font);
  file.reset();
  if (!reader.DrawsAsTheOverlay(data + "/tr/renpy-demo.tr")) {
    std::fprintf(stderr, "the bench draws translations otherwise than the overlay\n");
    return 1;
  }
  renpy_tutorial::Tutorial game(options.game, *screen, reader);
  if (!game.Start(desktop.display(), work.filePath("game"))) return 1;
  varnolet.Start({"--start"});
  if (!x_desktop::WaitForWindow(varnolet.pid(), kControlWindowSize, 30000) ||
      !WaitUntilIdle(varnolet.pid())) {
    std::fprintf(stderr, "Varnolet's control window did not come up\n");
    return 1;
  }

  const double gameBefore = TreeSeconds(game.pid());
  const double varnoletBefore = TreeSeconds(varnolet.pid());
  const double benchBefore = ProcessSeconds(QCoreApplication::applicationPid());
  const double started = NowMs();
  const bool played = game.Play([&](const LineResult& result) {
    PrintLine(result);
    if (!Exact(result)) Keep(options.keep, result);
  });
  const double seconds = (NowMs() - started) / 1000;
  const double gamePercent = 100 * (TreeSeconds(game.pid()) - gameBefore) / seconds;
  const double varnoletPercent = 100 * (TreeSeconds(varnolet.pid()) - varnoletBefore) / seconds;
  const double benchPercent =
      100 * (ProcessSeconds(QCoreApplication::applicationPid()) - benchBefore) / seconds;
  if (!played) {
    std::fprintf(stderr, "the game stood still (%s)\n", qPrintable(game.stuck()));
    if (!options.keep.isEmpty()) {
      QDir().mkpath(options.keep);
      screen->Grab(QRect(0, 0, 1920, 1080)).save(options.keep + "/stood-still.png");
    }
  }
  varnolet.Terminate();
  game.Stop();
  if (!options.keep.isEmpty()) {
    QFile::remove(options.keep + "/game-log.txt");
    QFile::copy(game.logPath(), options.keep + "/game-log.txt");
  }
  Report(game.results(), options);
  std::printf("processor time over the %.0f s played, %% of one core: game %.0f, Varnolet and its "
              "OCR helper %.1f, this bench %.1f\n",
              seconds, gamePercent, varnoletPercent, benchPercent);
  Explain(game.results(), source->configs.front());
  return 0;
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const QString name = QString::fromLocal8Bit(argv[i]);
    const QString value = QString::fromLocal8Bit(argv[i + 1]);
    if (name == "--lines") options.game.lines = value.toInt();
    if (name == "--dwell") options.game.dwellMs = value.toInt();
    if (name == "--cps") options.game.cps = value.toInt();
    if (name == "--game-nice") options.game.nice = value.toInt();
    if (name == "--capture") options.capture = value;
    if (name == "--settle") options.settleMs = value.toInt();
    if (name == "--keep") options.keep = QDir(value).absolutePath();
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) { return Run(ParseOptions(argc, argv)); }
