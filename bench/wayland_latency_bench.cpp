// Subtitle to translation on Wayland desktops, each started headless by the bench (sway, KWin and
// GNOME's Mutter; as root the session runs as the test user): the demo game shows a new line and
// the time until Varnolet's overlay shows its translation is taken, for the game under XWayland
// (Varnolet reads its X window) and for the same game as a native Wayland window (Varnolet reads
// the desktop's own copy of the screen). The overlay is read back from outside, by the window
// probe, so every figure carries the same probing delay; the ratio native / XWayland on one
// desktop is the figure to read.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTest>
#include <cstdio>
#include <vector>

#include "bench_stats.h"
#include "e2e/wayland_session.h"
#include "e2e/x_desktop.h"

namespace {

constexpr int kSubtitles = 12;
constexpr int kTranslationTimeoutMs = 10000;
constexpr int kStartTimeoutMs = 30000;
const QSize kOverlaySize(1000, 80);
const char* const kLines[] = {"Halt! Who goes there?", "Will you let me pass?"};

// The width of the translation the overlay shows, 0 for none.
int ShownWidth(const WaylandSession& session, qint64 varnolet) {
  const auto overlay = session.WaitForWindow(varnolet, kOverlaySize, 0);
  return overlay ? x_desktop::YellowTextWidth(session.WindowContent(overlay->first)) : 0;
}

// Milliseconds from each new line to its translation; empty when the session could not be had.
std::vector<double> Latencies(WaylandSession::Compositor compositor, bool nativeGame,
                              QString* why) {
  WaylandSession session(compositor);
  if (*why = session.Unavailable(); !why->isEmpty()) return {};
  if (*why = session.Start(); !why->isEmpty()) return {};
  QStringList gameArguments{"--stdin"};
  if (nativeGame) gameArguments << "--wayland";
  const std::unique_ptr<QProcess> game = session.Run("varnolet-demo-game", gameArguments);
  QFile::remove(session.runDir() + "/data/bg.bmp");  // a plain idle overlay: no yellow text
  if (!session.UseDemoTranslation()) {
    *why = "cannot write the settings";
    return {};
  }
  const std::unique_ptr<QProcess> varnolet = session.Run("varnolet", {"--start"});
  // The first line, shown until Varnolet reads it, tells when everything runs.
  game->write(QByteArray(kLines[0]) + "\n");
  int shown = 0;
  if (!QTest::qWaitFor([&] { return (shown = ShownWidth(session, varnolet->processId())) > 0; },
                       kStartTimeoutMs)) {
    *why = "no first translation";
    return {};
  }
  std::vector<double> latencies;
  for (int i = 1; i <= kSubtitles; ++i) {
    QTest::qWait(700);  // the overlay's own cadence is not measured
    QElapsedTimer timer;
    timer.start();
    game->write(QByteArray(kLines[i % 2]) + "\n");
    const int before = shown;
    if (QTest::qWaitFor(
            [&] {
              shown = ShownWidth(session, varnolet->processId());
              return shown > 0 && shown != before;
            },
            kTranslationTimeoutMs)) {
      latencies.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
  }
  varnolet->terminate();
  varnolet->waitForFinished(10000);
  game->closeWriteChannel();
  game->waitForFinished(5000);
  return latencies;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const std::pair<WaylandSession::Compositor, const char*> desktops[] = {
      {WaylandSession::Compositor::Sway, "sway"},
      {WaylandSession::Compositor::KWin, "KWin"},
      {WaylandSession::Compositor::Mutter, "Mutter"}};
  for (const auto& [compositor, name] : desktops) {
    double medians[2] = {0, 0};
    for (const bool native : {false, true}) {
      QString why;
      const std::vector<double> ms = Latencies(compositor, native, &why);
      const char* game = native ? "native Wayland game, desktop's copy" : "XWayland game, X window";
      if (ms.empty()) {
        std::printf("%s, %s: not measured, %s\n", name, game, qPrintable(why));
        continue;
      }
      medians[native] = Median(ms);
      std::printf("%s, %s: %zu of %d translated, median %.0f ms, p90 %.0f ms, max %.0f ms\n", name,
                  game, ms.size(), kSubtitles, Median(ms), Percentile(ms, 90), Max(ms));
    }
    if (medians[0] > 0 && medians[1] > 0) {
      std::printf("%s latency ratio native / XWayland: %.2fx\n", name, medians[1] / medians[0]);
    }
  }
  return 0;
}
