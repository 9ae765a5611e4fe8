// Black-box latency and processor time of live translation, as a new user meets them: the real
// program on the demo translation beside the demo game, whose subtitles are set through its
// standard input at random moments. A poller copies the subtitle band and the overlay through X
// shared memory every 2 ms and times, for each new subtitle, the band's change and the overlay's
// change. Processor time is that of the program and its OCR helper together. Runs once with
// change-driven capture (the default) and once with a capture every 400 ms, in the same run.
// Needs a 1920x1080 X display (bench/run.sh under xvfb-run).

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <random>
#include <thread>

#include "bench_stats.h"
#include "demo_layout.h"
#include "e2e/demo_game_process.h"
#include "e2e/varnolet_process.h"
#include "e2e/x_desktop.h"
#include "platform/x_shm_grabber.h"
#include "process_stat.h"
#include "settings/settings.h"
#include "translation/translation_file.h"
#include "support/temp_work_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

// Where the demo translation's 1920x1080 configuration grabs and puts the overlay.
const QRect kBand(260, 896, 1400, 31);
const QRect kOverlay(460, 756, 1000, 80);
const QSize kControlWindowSize(220, 355);
const QPoint kStartButton(160, 207);
constexpr int kChanges = 30;
constexpr int kStillSeconds = 10;
constexpr double kTargetMedianMs = 100, kTargetP90Ms = 160;
constexpr double kTargetStillPercent = 1, kTargetChangingPercent = 8;

// Chapter 1 of the demo translation; consecutive lines have different translations.
const char* const kSubtitles[] = {
    "Halt! Who goes there?", "Just a traveller looking for the old mill.",
    "Will you let me pass?", "Who is there? Come closer to the fire.",
    "Are you the miller?",   "Show me.",
};

double Ms(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

// Processor time of the program and of its OCR helper apart: a still subtitle read again shows in
// the helper's.
struct CpuShare {
  double program = 0;
  double helper = 0;
  double total() const { return program + helper; }
};

CpuShare TreeSeconds(qint64 pid) {
  CpuShare seconds{ProcessSeconds(pid), 0};
  for (qint64 child : ChildrenOf(pid)) seconds.helper += ProcessSeconds(child);
  return seconds;
}

struct Run {
  qint64 intervalMs;
  // How the configuration reads the subtitle: the default cleaning, or as a text box.
  TextStyle style{};
  std::vector<double> latencyMs{};
  // Changes whose translation did not show within 3 s, by their number in the run.
  std::vector<int> missed{};
  CpuShare stillPercent{};
  CpuShare changingPercent{};
  bool ran = false;
};

// The pixels of one text colour in a copy of the screen. The demo's scenery moves behind both the
// subtitle and the overlay, so only the text's own pixels tell that the text changed.
std::vector<bool> TextPixels(const QImage& grabbed, bool (*isText)(const QColor&)) {
  const QImage shot = grabbed.convertToFormat(QImage::Format_RGB32);
  std::vector<bool> pixels;
  pixels.reserve(size_t(shot.width()) * size_t(shot.height()));
  for (int y = 0; y < shot.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
    for (int x = 0; x < shot.width(); ++x) pixels.push_back(isText(QColor::fromRgb(line[x])));
  }
  return pixels;
}

// The demo game draws its subtitles in white over a dark scene.
bool IsSubtitleWhite(const QColor& colour) {
  return colour.red() >= 230 && colour.green() >= 230 && colour.blue() >= 230;
}

std::vector<bool> BandText(XShmGrabber& screen) {
  return TextPixels(screen.Grab(kBand), IsSubtitleWhite);
}

std::vector<bool> OverlayText(XShmGrabber& screen) {
  return TextPixels(screen.Grab(kOverlay), x_desktop::IsTranslationYellow);
}

// Waits until the subtitle's text in the band differs from `bandBefore` and then until the
// overlay shows a translation other than `overlayBefore` (an overlay that only hid the old one has
// not shown the new one yet); the milliseconds between the two, nothing when either did not
// happen.
std::optional<double> TimeChange(XShmGrabber& screen, const std::vector<bool>& bandBefore,
                                 const std::vector<bool>& overlayBefore) {
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(3);
  std::optional<Clock::time_point> bandChanged;
  while (Clock::now() < deadline) {
    const Clock::time_point now = Clock::now();
    if (!bandChanged && BandText(screen) != bandBefore) bandChanged = now;
    if (bandChanged) {
      const std::vector<bool> overlay = OverlayText(screen);
      const bool shown = std::find(overlay.begin(), overlay.end(), true) != overlay.end();
      if (shown && overlay != overlayBefore) return Ms(now - *bandChanged);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return std::nullopt;
}

// Percent of one core the program and its helper used while `during` ran.
CpuShare CpuPercentDuring(qint64 pid, const std::function<void()>& during) {
  const CpuShare before = TreeSeconds(pid);
  const Clock::time_point start = Clock::now();
  during();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const CpuShare after = TreeSeconds(pid);
  return {100.0 * (after.program - before.program) / seconds,
          100.0 * (after.helper - before.helper) / seconds};
}

// ": change 3 (\"Will you let me pass?\")" and so on for each change missed.
QString MissedChanges(const std::vector<int>& missed) {
  QStringList changes;
  for (const int change : missed) {
    changes << QStringLiteral("change %1 (\"%2\")")
                   .arg(change)
                   .arg(QString::fromUtf8(kSubtitles[size_t(change) % std::size(kSubtitles)]));
  }
  return changes.isEmpty() ? QString() : QStringLiteral(": ") + changes.join(QStringLiteral(", "));
}

// Gives the configuration at `position` of the file's list the style.
bool SetConfigStyle(const QString& path, int position, const TextStyle& style) {
  const std::unique_ptr<TranslationFile> file = TranslationFile::Open(path, nullptr);
  if (!file) return false;
  const ReadResult<ConfigEntry> configs = file->ConfigNames();
  return configs.ok && position >= 0 && position < int(configs.rows.size()) &&
         file->SetConfigStyle(configs.rows[size_t(position)].rowid, style);
}

void Measure(Run& run, XShmGrabber& screen) {
  DemoGameProcess game;
  VarnoletProcess varnolet;
  if (!game.Start()) return;
  const QString translation = varnolet.workDir().filePath("tr/demo.tr");
  QFile::copy(RunDir() + "/tr/demo.tr", translation);
  Settings settings;
  settings.currentTitles = "demo";
  settings.configCombo = DemoConfigPosition(QSize(1920, 1080));
  if (!run.style.IsSubtitle() && !SetConfigStyle(translation, settings.configCombo, run.style)) {
    return;
  }
  settings.chapterCombo = 1;  // chapter 1
  settings.captureIntervalMs = run.intervalMs;
  if (!SaveSettings(settings, varnolet.workDir().filePath("data/settings.txt"))) return;
  game.ShowSubtitle("");
  varnolet.Start();
  const auto control = x_desktop::WaitForWindow(varnolet.pid(), kControlWindowSize, 15000);
  if (!control) return;
  x_desktop::Click(control->topLeft() + kStartButton);
  // The first line also starts the OCR helper; it is not timed.
  game.ShowSubtitle("Yes.");
  QTest::qWait(3000);

  std::mt19937 random(20261214);
  run.changingPercent = CpuPercentDuring(varnolet.pid(), [&] {
    for (int change = 0; change < kChanges; ++change) {
      const std::vector<bool> band = BandText(screen);
      const std::vector<bool> overlay = OverlayText(screen);
      game.ShowSubtitle(kSubtitles[change % std::size(kSubtitles)]);
      const std::optional<double> latency = TimeChange(screen, band, overlay);
      if (latency) {
        run.latencyMs.push_back(*latency);
      } else {
        run.missed.push_back(change);
      }
      // A subtitle about every 1.5 s, at a random moment of the capture's cadence.
      QTest::qWait(1300 + static_cast<int>(random() % 400));
    }
  });
  game.ShowSubtitle("Are you the miller?");
  QTest::qWait(2000);
  run.stillPercent = CpuPercentDuring(varnolet.pid(), [] { QTest::qWait(kStillSeconds * 1000); });
  varnolet.Terminate();
  run.ran = true;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (QGuiApplication::primaryScreen()->size() != QSize(1920, 1080)) {
    std::fprintf(stderr, "latency_bench needs a 1920x1080 X display\n");
    return 1;
  }
  std::unique_ptr<XShmGrabber> screen = XShmGrabber::Open();
  if (!screen) {
    std::fprintf(stderr, "latency_bench needs an X server with shared memory\n");
    return 1;
  }
  Run changeDriven{0};
  Run fixed{400};
  Run textBox{0};
  textBox.style.ink = TextStyle::Ink::kAnyLight;
  for (Run* run : {&changeDriven, &fixed, &textBox}) {
    Measure(*run, *screen);
    if (!run->ran) {
      std::fprintf(stderr, "the run with capture_interval_ms = %lld did not start\n",
                   static_cast<long long>(run->intervalMs));
      return 1;
    }
    std::printf(
        "capture_interval_ms = %lld%s: screen-to-overlay latency median %.0f ms, p90 %.0f ms, "
        "max %.0f ms over %zu subtitles (%zu missed%s); CPU of program and helper %.2f %% of a "
        "core "
        "with a still subtitle (program %.2f, helper %.2f), %.2f %% with a subtitle every 1.5 s "
        "(program %.2f, helper %.2f)\n",
        static_cast<long long>(run->intervalMs),
        run->style.IsSubtitle() ? "" : ", read as a text box", Median(run->latencyMs),
        Percentile(run->latencyMs, 90), Max(run->latencyMs), run->latencyMs.size(),
        run->missed.size(), qPrintable(MissedChanges(run->missed)), run->stillPercent.total(),
        run->stillPercent.program, run->stillPercent.helper, run->changingPercent.total(),
        run->changingPercent.program, run->changingPercent.helper);
  }
  const double median = Median(changeDriven.latencyMs);
  const double p90 = Percentile(changeDriven.latencyMs, 90);
  std::printf(
      "latency ratio: every 400 ms median %.0f ms / change-driven median %.0f ms = %.1fx "
      "(target median <= %.0f ms: %s; p90 %.0f ms <= %.0f ms: %s)\n",
      Median(fixed.latencyMs), median, median > 0 ? Median(fixed.latencyMs) / median : 0,
      kTargetMedianMs, median <= kTargetMedianMs ? "met" : "NOT met", p90, kTargetP90Ms,
      p90 <= kTargetP90Ms ? "met" : "NOT met");
  std::printf(
      "CPU ratio: still subtitle change-driven %.2f %% / every 400 ms %.2f %% (target <= %.0f %%: "
      "%s); changing every 1.5 s %.2f %% (target <= %.0f %%: %s)\n",
      changeDriven.stillPercent.total(), fixed.stillPercent.total(), kTargetStillPercent,
      changeDriven.stillPercent.total() <= kTargetStillPercent ? "met" : "NOT met",
      changeDriven.changingPercent.total(), kTargetChangingPercent,
      changeDriven.changingPercent.total() <= kTargetChangingPercent ? "met" : "NOT met");
  const double boxMedian = Median(textBox.latencyMs);
  std::printf(
      "text box ratio: change-driven median %.0f ms / subtitle cleaning %.0f ms = %.2fx (target "
      "median <= %.0f ms: %s); still CPU %.2f %% / %.2f %% = %.2fx (target <= %.0f %%: %s)\n",
      boxMedian, median, median > 0 ? boxMedian / median : 0, kTargetMedianMs,
      boxMedian <= kTargetMedianMs ? "met" : "NOT met", textBox.stillPercent.total(),
      changeDriven.stillPercent.total(),
      changeDriven.stillPercent.total() > 0
          ? textBox.stillPercent.total() / changeDriven.stillPercent.total()
          : 0,
      kTargetStillPercent, textBox.stillPercent.total() <= kTargetStillPercent ? "met" : "NOT met");
  return 0;
}
