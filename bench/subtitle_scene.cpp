#include "subtitle_scene.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFont>
#include <QPainter>
#include <QTimer>
#include <chrono>
#include <optional>

namespace {

constexpr int kBandTop = 900, kBandLeft = 460, kBandWidth = 1000;

const char* const kSubtitles[] = {
    "Follow me.",
    "You can't do that!",
    "Where is the ship, captain?",
    "We have to leave before the storm comes.",
    "Did you hear that?",
    "Stay close to me, it's dark in here.",
    "Thank you, stranger.",
    "What are you waiting for? Go!",
};

// Dark scenery with flat hills drifting through it, a little with every frame, as a game scene
// behind its subtitles does (and the demo game's).
void PaintScenery(QPainter& painter, const QRect& rect, int frame) {
  painter.fillRect(QRect(QPoint(0, 0), rect.size()), QColor(18, 22, 30));
  const struct {
    QColor colour;
    int width, speed;
  } hills[] = {{QColor(40, 60, 45), 420, 37}, {QColor(30, 45, 40), 260, 23}};
  // Each hill crosses the band again and again, behind the subtitle and beside it.
  for (const auto& hill : hills) {
    const int left = kBandLeft - hill.width + (frame * hill.speed) % (kBandWidth + hill.width);
    painter.fillRect(QRect(left, 860, hill.width, 220).translated(-rect.topLeft()), hill.colour);
  }
}

// The part of the desktop `rect` covers: the white game subtitle centred in the band over the
// scenery as it is in this frame, and the next subtitle as its second line.
QImage DesktopPart(const QRect& rect, const QString& text, const QString& secondLine, int frame) {
  QImage part(rect.size(), QImage::Format_RGB32);
  QPainter painter(&part);
  PaintScenery(painter, rect, frame);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(21);
  painter.setFont(font);
  painter.setPen(Qt::white);
  const QRect firstLine(kBandLeft, kBandTop, kBandWidth, kStripHeight);
  painter.drawText(firstLine.translated(-rect.topLeft()), Qt::AlignCenter, text);
  painter.drawText(firstLine.translated(0, kStripHeight).translated(-rect.topLeft()),
                   Qt::AlignCenter, secondLine);
  return part;
}

}  // namespace

const std::vector<QString>& SceneSubtitles() {
  static const std::vector<QString> subtitles(std::begin(kSubtitles), std::end(kSubtitles));
  return subtitles;
}

CaptureSetup SceneCaptureSetup(bool twoLines, const TextStyle& style) {
  CaptureSetup setup;
  setup.style = style;
  setup.rowHeight = kStripHeight;
  setup.band = {kBandLeft, kBandTop, kBandWidth, (twoLines ? 2 : 1) * kStripHeight};
  setup.oneLine = !twoLines;
  setup.secondLineOffset = kStripHeight;
  setup.rows = {12, 15, 18};
  return setup;
}

QString SecondLineOf(size_t subtitle) {
  return SceneSubtitles()[(subtitle + 1) % SceneSubtitles().size()];
}

QImage SceneScreen::Grab(const QRect& physicalRect) {
  return DesktopPart(physicalRect, SceneSubtitles()[shown_], SecondLineOf(shown_), frame_++);
}

std::unique_ptr<TranslationFile> PrepareSceneFolder(const QTemporaryDir& work,
                                                    const QString& runDir) {
  if (!work.isValid() || !QDir::setCurrent(work.path()) ||
      !QDir().mkpath(QStringLiteral("data/tesseract")) || !QDir().mkpath(QStringLiteral("tr")) ||
      !QFile::copy(runDir + QStringLiteral("/data/tesseract/lumcfg"),
                   QStringLiteral("data/tesseract/lumcfg"))) {
    return nullptr;
  }
  const QString path = TranslationFile::PathFor(QStringLiteral("scene"));
  if (!TranslationFile::Create(path, nullptr)) return nullptr;
  std::unique_ptr<TranslationFile> file = TranslationFile::Open(path, nullptr);
  if (!file || file->InsertCategory(QStringLiteral("Harbour"), 1) <= 0) return nullptr;
  int position = 0;
  for (const QString& subtitle : SceneSubtitles()) {
    file->InsertLine(subtitle, QStringLiteral("Překlad: ") + subtitle, position++, 1, 0);
  }
  return file;
}

ScenePipeline::ScenePipeline(OcrEngine& ocr, const Clock& clock, TranslationFile& file,
                             bool twoLines, const TextStyle& style)
    : lookup(file),
      renderer(lookup),
      cycle(screen, ocr, clock,
            [twoLines, style] { return SceneCaptureSetup(twoLines, style); }) {
  lookup.SetSelectedChapter(1);
  renderer.SetFont(QFont(QStringLiteral("DejaVu Sans"), 19));
  QObject::connect(&cycle, &CaptureCycle::cycleFinished,
                   [this](const QString& line1, const QString& line2) {
                     ++cyclesFinished;
                     if (renderer.RenderSubtitle(line1, line2)) ++picturesPainted;
                   });
}

namespace {

// Runs one cycle at once (the clock is moved past the period) and returns its milliseconds from
// the grab to the end of the cycle; nothing when it did not finish.
std::optional<double> RunTimedCycle(ScenePipeline& pipeline, ManualClock& clock, int timeoutMs) {
  QEventLoop loop;
  std::chrono::steady_clock::time_point end;
  const QMetaObject::Connection done =
      QObject::connect(&pipeline.cycle, &CaptureCycle::cycleFinished, &loop, [&] {
        end = std::chrono::steady_clock::now();
        loop.quit();
      });
  clock.Advance(CaptureCycle::kCyclePeriodMs);
  const auto start = std::chrono::steady_clock::now();
  pipeline.cycle.StartCycleIfDue();
  // A cycle whose strip was rejected goes straight back to Idle and reads nothing.
  const bool reading = pipeline.cycle.state() != CaptureCycle::State::Idle;
  if (reading) {
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
  }
  QObject::disconnect(done);
  if (!reading || end < start) return std::nullopt;
  // The renderer's handler is connected first, so the picture is painted by now.
  return std::chrono::duration<double, std::milli>(end - start).count();
}

}  // namespace

void TimeCyclesOverNewSubtitles(benchmark::State& state, ScenePipeline& pipeline,
                                ManualClock& clock, int timeoutMs,
                                const std::function<void(double ms, bool painted)>& timed) {
  pipeline.cycle.Start();
  RunTimedCycle(pipeline, clock, timeoutMs);
  size_t subtitle = 0;
  for (auto _ : state) {
    pipeline.screen.ShowSubtitle(++subtitle);
    const int paintedBefore = pipeline.picturesPainted;
    const std::optional<double> ms = RunTimedCycle(pipeline, clock, timeoutMs);
    if (!ms) {
      state.SkipWithError("a capture cycle did not finish");
      break;
    }
    state.SetIterationTime(*ms / 1000.0);
    timed(*ms, pipeline.picturesPainted > paintedBefore);
  }
  pipeline.cycle.Stop();
}
