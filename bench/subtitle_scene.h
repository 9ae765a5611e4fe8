#pragma once

#include <benchmark/benchmark.h>

#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

#include "capture/capture_cycle.h"
#include "manual_clock.h"
#include "overlay/subtitle_renderer.h"
#include "platform/clock.h"
#include "platform/screen_source.h"
#include "translation/lookup.h"
#include "translation/translation_file.h"

// A game scene for the capture benchmarks: a dark, drifting 1920x1080 desktop with one white
// subtitle line in the band the setup below grabs, and a translation file that knows every
// subtitle.

// Subtitles of the scene, in the order they are shown.
const std::vector<QString>& SceneSubtitles();

// Capture of the band the subtitles are drawn in: one line, or both (each desktop shows the next
// subtitle as its second line).
CaptureSetup SceneCaptureSetup(bool twoLines, const TextStyle& style = {});
// The subtitle shown as the second line below subtitle `subtitle`.
QString SecondLineOf(size_t subtitle);

// Shows one of the scene's subtitles over scenery that moves with every grab, so the strip
// around a subtitle that stays differs from cycle to cycle; the benchmark picks the subtitle.
class SceneScreen : public ScreenSource {
 public:
  QImage Grab(const QRect& physicalRect) override;
  void ShowSubtitle(size_t index) { shown_ = index % SceneSubtitles().size(); }
  size_t shownSubtitle() const { return shown_; }

 private:
  size_t shown_ = 0;
  int frame_ = 0;
};

// Makes `work` the current folder, lays it out like the runnable one (data/tesseract/lumcfg
// copied from `runDir`, tr/) and creates tr/scene.tr with every subtitle, translated, in one
// category of chapter 1. Null when any step fails.
std::unique_ptr<TranslationFile> PrepareSceneFolder(const QTemporaryDir& work,
                                                    const QString& runDir);

// Live translation without its windows: the capture cycle on the scene, and every finished cycle
// looked up and painted into the overlay picture, as the running program does.
class ScenePipeline {
 public:
  // With a `style` other than the subtitle one, the line is read as a one-row text box.
  ScenePipeline(OcrEngine& ocr, const Clock& clock, TranslationFile& file, bool twoLines = false,
                const TextStyle& style = {});

  SceneScreen screen;
  Lookup lookup;
  SubtitleRenderer renderer;
  CaptureCycle cycle;
  int cyclesFinished = 0;
  int picturesPainted = 0;
};

// One timed cycle per benchmark iteration, each over a new subtitle, after one untimed cycle that
// starts a resident helper and warms the caches. `timed` gets each cycle's milliseconds, from the
// grab to the end of the cycle (the translation painted), and whether it painted a translation.
void TimeCyclesOverNewSubtitles(benchmark::State& state, ScenePipeline& pipeline,
                                ManualClock& clock, int timeoutMs,
                                const std::function<void(double ms, bool painted)>& timed);
