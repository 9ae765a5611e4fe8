// Reading one cleaned subtitle line: the resident engine against the command-line engine, on the
// same lines in the same run. Prints each engine's median per line and their ratio.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench_stats.h"
#include "bench_support.h"
#include "capture/resident_ocr.h"
#include "capture/tesseract_process.h"
#include "platform/jpeg_writer.h"

namespace {

constexpr int kProcessReads = 40;
constexpr int kResidentReads = 200;
constexpr double kTargetRatio = 4.0;
constexpr double kTargetResidentMs = 40.0;

const char* const kLines[] = {
    "Follow me.",
    "I can't do that!",
    "Yes...",
    "Where is the ship, captain?",
    "We have to leave before the storm comes.",
    "No.",
    "Did you hear that?",
    "Stay close to me, it's dark in here.",
    "Thank you, stranger.",
    "What are you waiting for? Go!",
};

// A cleaned line as the capture saves it: dark text on a light ground, cropped to the text and
// 100 pixels high.
QByteArray LineImage(const QString& text) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(52);
  QImage line(QFontMetrics(font).horizontalAdvance(text) + 40, 100, QImage::Format_RGB32);
  line.fill(QColor(240, 240, 236));
  {
    QPainter painter(&line);
    painter.setFont(font);
    painter.setPen(QColor(20, 20, 24));
    painter.drawText(line.rect(), Qt::AlignCenter, text);
  }
  WriteJpeg(line, QStringLiteral("data/encoding.jpg"));
  QFile file(QStringLiteral("data/encoding.jpg"));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Puts the image where the capture puts the first line.
void SaveAsFirstLine(const QByteArray& jpeg) {
  QFile file(LineImagePath(1));
  if (file.open(QIODevice::WriteOnly)) file.write(jpeg);
}

struct Engine {
  OcrEngine* engine;
  const std::vector<QByteArray>* images;
  std::vector<double> msPerLine;
};

void ReadLines(benchmark::State& state, Engine* engine) {
  size_t next = 0;
  for (auto _ : state) {
    SaveAsFirstLine((*engine->images)[next++ % engine->images->size()]);
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(engine->engine->ReadLine(1));
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(took.count());
    engine->msPerLine.push_back(took.count() * 1000.0);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const auto app = MakeBenchmarkApplication(argc, argv);

  // A working folder laid out like the runnable one, so the benchmark never writes into the build.
  QTemporaryDir work;
  if (!work.isValid() || !QDir::setCurrent(work.path())) return 1;
  QDir().mkpath(QStringLiteral("data/tesseract"));
  QFile::copy(kRunDir + QStringLiteral("/data/tesseract/lumcfg"),
              QStringLiteral("data/tesseract/lumcfg"));

  std::vector<QByteArray> images;
  for (const char* line : kLines) images.push_back(LineImage(QString::fromUtf8(line)));

  TesseractProcess process;
  ResidentOcr resident(kRunDir + QStringLiteral("/varnolet-ocr"));
  // Untimed first round: starts the helper, warms the file cache and compares the texts.
  int sameTexts = 0;
  for (const QByteArray& image : images) {
    SaveAsFirstLine(image);
    const QString byProcess = process.ReadLine(1);
    if (!byProcess.isEmpty() && resident.ReadLine(1) == byProcess) ++sameTexts;
  }

  Engine byProcess{&process, &images, {}};
  Engine byResident{&resident, &images, {}};
  RegisterTimedByHand("ocr_per_line/process", ReadLines, &byProcess, kProcessReads);
  RegisterTimedByHand("ocr_per_line/resident", ReadLines, &byResident, kResidentReads);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  const double processMs = Median(byProcess.msPerLine);
  const double residentMs = Median(byResident.msPerLine);
  const double ratio = residentMs > 0 ? processMs / residentMs : 0;
  const bool met = ratio >= kTargetRatio && residentMs < kTargetResidentMs;
  std::printf(
      "ocr per line ratio: process median %.1f ms / resident median %.1f ms = %.1fx "
      "(target >= %.0fx and resident < %.0f ms: %s)\n",
      processMs, residentMs, ratio, kTargetRatio, kTargetResidentMs, met ? "met" : "NOT met");
  std::printf("ocr per line: same text from both engines on %d of %zu lines\n", sameTexts,
              images.size());
  return 0;
}
