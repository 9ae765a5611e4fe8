#include <gtest/gtest.h>

#include <QEventLoop>
#include <QFile>
#include <QPainter>
#include <QSignalSpy>

#include "capture/resident_ocr.h"
#include "capture/tesseract_process.h"
#include "demo_layout.h"
#include "demo_scene.h"
#include "manual_clock.h"
#include "recognition_run.h"
#include "support/qt_printers.h"
#include "support/temp_work_dir.h"

namespace {

const char* const kLines[] = {
    "Follow me.",
    "Is it late?",
    "Room 101 is at the top of the stairs.",
    "I'll need 10 coins for the ferry.",
    "Yes.",
};

const SubtitleStyle& StyleNamed(const QString& name) {
  for (const SubtitleStyle& style : BenchStyles()) {
    if (style.name == name) return style;
  }
  ADD_FAILURE() << "no style " << name.toStdString();
  return BenchStyles().front();
}

// A working folder like the runnable one, with a translation of the lines in chapter 1.
class RecognitionBenchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QFile config(SourceDir() + QStringLiteral("/data/tesseract/lumcfg"));
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    work_.WriteFile(QStringLiteral("data/tesseract/lumcfg"), config.readAll());
    ASSERT_TRUE(TranslationFile::Create(QStringLiteral("tr/lines.tr"), nullptr));
    file_ = TranslationFile::Open(QStringLiteral("tr/lines.tr"), nullptr);
    ASSERT_TRUE(file_);
    ASSERT_GT(file_->InsertCategory(QStringLiteral("Harbour"), 1), 0);
    int position = 0;
    for (const char* line : kLines) {
      const QString text = QString::fromUtf8(line);
      ASSERT_GT(file_->InsertLine(text, QStringLiteral("CS ") + text, position++, 1, 0), 0);
    }
  }

  StyleResult Measure(const QString& styleName) {
    const std::optional<std::vector<TranscriptLine>> transcript = StoryTranscript(*file_);
    EXPECT_TRUE(transcript);
    EXPECT_EQ(transcript->size(), std::size(kLines));
    return MeasureStyle(StyleNamed(styleName), *transcript, *file_, ocr_);
  }

  // What the engine read of one line shown in the style, through capture and cleaning.
  QString ReadOne(const SubtitleStyle& style, const QString& line, OcrEngine& engine) {
    QString read;
    MeasureStyle(style, {{1, line}}, *file_, engine,
                 [&](const LineOutcome& outcome) { read = outcome.recognised; });
    return read;
  }

  TempWorkDir work_;
  std::unique_ptr<TranslationFile> file_;
  ResidentOcr ocr_{RunDir() + QStringLiteral("/varnolet-ocr")};
};

TEST_F(RecognitionBenchTest, LinesDrawnOverTheDemoSceneAreReadAndTranslated) {
  const StyleResult result = Measure(QStringLiteral("sans 28 outline"));
  EXPECT_EQ(result.tolerant.lines, int(std::size(kLines)));
  EXPECT_EQ(result.tolerant.correct, result.tolerant.lines);
  EXPECT_EQ(result.exact.wrong, 0);
  EXPECT_LT(result.CharacterErrorRate(), 5.0);
  EXPECT_GT(result.characters, 60);
}

// The demo game's screen with two subtitle lines, still.
class DemoGameScreen : public ScreenSource {
 public:
  DemoGameScreen(QSize size, QStringList lines) : size_(size), lines_(std::move(lines)) {}
  QImage Grab(const QRect& physicalRect) override {
    QImage part(physicalRect.size(), QImage::Format_RGB32);
    QPainter painter(&part);
    painter.translate(-physicalRect.topLeft());
    PaintDemoScene(painter, size_, 0, QString(), lines_);
    return part;
  }

 private:
  QSize size_;
  QStringList lines_;
};

// Scan recording reads both lines of the demo game. The tesseract program read a sentence's
// first capital small from the 100-row line file, so the editor stored "it will snow tonight.".
TEST_F(RecognitionBenchTest, ScanRecordingOverTheDemoGameKeepsTheFirstCapitals) {
  const QSize screenSize(1920, 1080);
  const QStringList lines = {QStringLiteral("Is it late?"),
                             QStringLiteral("It will snow tonight.")};
  DemoGameScreen screen(screenSize, lines);
  const CaptureConfig config = DemoCaptureConfig(screenSize);
  CaptureSetup setup;
  setup.band =
      CaptureBand(config.bandTop, config.bandWidth, config.twoLineHeight, 0, screenSize.width());
  setup.oneLine = false;
  setup.secondLineOffset = config.secondLineOffset;
  setup.rows = {config.scanRow1, config.scanRow2, config.scanRow3};
  TesseractProcess program;
  for (OcrEngine* engine : std::initializer_list<OcrEngine*>{&ocr_, &program}) {
    ManualClock clock;
    CaptureCycle cycle(screen, *engine, clock, [setup] { return setup; });
    QSignalSpy finished(&cycle, &CaptureCycle::cycleFinished);
    cycle.Start();
    ASSERT_TRUE(finished.wait(20000));
    cycle.Stop();
    EXPECT_EQ(finished[0][0].toString(), lines[0]) << (engine == &ocr_ ? "resident" : "program");
    EXPECT_EQ(finished[0][1].toString(), lines[1]) << (engine == &ocr_ ? "resident" : "program");
  }
}

// Lines both engines misread through the cleaning as it was: a lone capital I read as "!" or "1"
// where the engine was kept from writing the bar it sees, a closing quotation mark cut off (with
// the first letter, to balance the margins) where the scan rows miss it, a short reply in the
// middle of the band that no scan reached.
TEST_F(RecognitionBenchTest, LinesAreReadAsDrawnByBothEngines) {
  struct Case {
    SubtitleStyle style;
    const char* line;
  };
  const Case cases[] = {
      {StyleNamed(QStringLiteral("sans 40 outline")), "I don't know."},
      {StyleNamed(QStringLiteral("narrow 22 plain")), "It says: \"Come to the tower at once.\""},
      {StyleNamed(QStringLiteral("narrow 22 plain")), "No."},
  };
  TesseractProcess program;
  for (OcrEngine* engine : std::initializer_list<OcrEngine*>{&ocr_, &program}) {
    for (const Case& c : cases) {
      const QString line = QString::fromUtf8(c.line);
      EXPECT_EQ(ReadOne(c.style, line, *engine), line)
          << c.style.name.toStdString() << (engine == &ocr_ ? ", resident" : ", program");
    }
  }
}

// The cleaning wants dark rows above and below the text: over a bright sky nothing is read, and
// the bench counts the lines as missed, not as wrong.
TEST_F(RecognitionBenchTest, LinesTheCleaningRejectsCountAsMissed) {
  const StyleResult result = Measure(QStringLiteral("sans 26 outline, bright sky"));
  EXPECT_EQ(result.tolerant.missed, int(std::size(kLines)));
  EXPECT_EQ(result.exact.missed, int(std::size(kLines)));
  EXPECT_DOUBLE_EQ(result.CharacterErrorRate(), 100.0);
}

TEST(RecognitionTranscript, RowsNameTheirChapter) {
  QString error;
  const auto lines = ParseTranscript(
      "# a comment\n1 | Yes.\r\n\n2\tIs it late?\n 0 |  \"Quoted\" | bar\n", &error);
  ASSERT_TRUE(lines);
  ASSERT_EQ(lines->size(), 3u);
  EXPECT_EQ((*lines)[0].chapter, 1);
  EXPECT_EQ((*lines)[0].text, "Yes.");
  EXPECT_EQ((*lines)[1].chapter, 2);
  EXPECT_EQ((*lines)[1].text, "Is it late?");
  EXPECT_EQ((*lines)[2].chapter, 0);
  EXPECT_EQ((*lines)[2].text, "\"Quoted\" | bar");

  EXPECT_FALSE(ParseTranscript("1 | Yes.\nNo chapter here\n", &error));
  EXPECT_EQ(error, "line 2: expected \"CHAPTER | subtitle\"");
}

}  // namespace
