// How often a subtitle line reaches the player correctly translated: subtitles drawn as games
// draw them go through the capture, the cleaning, the resident engine and the lookup, and each
// style gets its share of lines translated correctly, missed and translated WRONGLY, with the
// exact lookup and with tolerant matching, and the engine's character error rate.
//
//   recognition_bench [--translation FILE.tr|SOURCE.txt] [--transcript LINES.txt]
//                     [--style TEXT] [--every N] [--show-misses] [--engine resident|process]
//                     [--find-text]
//
// Without --translation it measures the demo translation, the bench's own corpus and its
// held-out lines (which the cleaning was never tuned on), each over its lines in story order. A transcript has one subtitle per row: "CHAPTER | line". --every N
// shows only every Nth line, for a quicker look on a busy machine. --engine process reads each
// line with the tesseract program, as the setting ocr_engine = process does. --find-text lets the
// tuner's "find the text" watch each style show a few lines and reads the style with the layout
// it proposes, beside the hand-made one.

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <cstdio>

#include "bench_support.h"
#include "capture/resident_ocr.h"
#include "capture/tesseract_process.h"
#include "commands.h"
#include "recognition_run.h"
#include "settings/language_table.h"

namespace {

// The goals, measured on the styles the cleaning is meant for.
constexpr double kGoalCorrectShare = 99.0;
constexpr double kGoalWrongShare = 0.2;
// A style below this share needs a word in the README's troubleshooting section.
constexpr double kTroubleShare = 90.0;

struct Measured {
  QString name;
  std::unique_ptr<TranslationFile> file;
  std::vector<TranscriptLine> transcript;
};

void Fail(const QString& message) {
  std::fprintf(stderr, "recognition_bench: %s\n", qPrintable(message));
}

std::optional<QString> ReadUtf8(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QStringDecoder decoder(QStringDecoder::Utf8);
  const QString text = decoder(file.readAll());
  if (decoder.hasError()) return std::nullopt;
  return text;
}

// A text source is imported into a translation file in the working folder first, as varnolet-tr
// import would build it.
std::unique_ptr<TranslationFile> OpenTranslation(const QString& path) {
  QString source = QFileInfo(path).absoluteFilePath();
  if (path.endsWith(QStringLiteral(".txt"))) {
    const QString built =
        QStringLiteral("tr/%1.tr").arg(QFileInfo(path).completeBaseName().replace(u'.', u'_'));
    QTextStream err(stderr);
    if (RunImport(built, source, err) != 0) return nullptr;
    source = built;
  }
  QString error;
  std::unique_ptr<TranslationFile> file = TranslationFile::OpenReadOnly(source, &error);
  if (!file) Fail(QStringLiteral("cannot open %1: %2").arg(path, error));
  return file;
}

std::optional<Measured> Prepare(const QString& translation, const QString& transcriptPath) {
  Measured measured;
  measured.name = QFileInfo(translation).fileName();
  measured.file = OpenTranslation(translation);
  if (!measured.file) return std::nullopt;
  std::optional<std::vector<TranscriptLine>> transcript;
  if (transcriptPath.isEmpty()) {
    transcript = StoryTranscript(*measured.file);
    if (!transcript) Fail(QStringLiteral("cannot read the lines of %1").arg(translation));
  } else {
    const std::optional<QString> text = ReadUtf8(transcriptPath);
    QString error = QStringLiteral("cannot read %1 as UTF-8").arg(transcriptPath);
    if (text) transcript = ParseTranscript(*text, &error);
    if (!transcript) Fail(QStringLiteral("%1: %2").arg(transcriptPath, error));
    measured.name += QStringLiteral(" with ") + QFileInfo(transcriptPath).fileName();
  }
  if (!transcript) return std::nullopt;
  measured.transcript = std::move(*transcript);
  return measured;
}

QString Shares(const RecognitionTally& tally) {
  return QStringLiteral("%1 %2 %3")
      .arg(tally.Share(tally.correct), 6, 'f', 1)
      .arg(tally.Share(tally.missed), 6, 'f', 1)
      .arg(tally.Share(tally.wrong), 6, 'f', 1);
}

void PrintRow(const QString& name, const StyleResult& result, bool meant) {
  std::printf("%-34s %s |%s | %5.1f %s\n", qPrintable(name), qPrintable(Shares(result.exact)),
              qPrintable(Shares(result.tolerant)), result.CharacterErrorRate(),
              meant ? "" : "(not meant)");
}

// A line the engine misread, and what tolerant matching made of it.
void PrintOutcome(const LineOutcome& line) {
  if (line.recognised == line.truth) return;
  const QString fate = line.shown == line.expected ? QStringLiteral("shown correctly")
                       : line.shown.isEmpty()      ? QStringLiteral("missed")
                                                   : QStringLiteral("WRONG: ") + line.shown;
  std::printf("    \"%s\" read \"%s\": %s\n", qPrintable(line.subtitle),
              qPrintable(line.recognised), qPrintable(fate));
}

void PrintGoal(const char* what, double value, const char* relation, double goal, bool met) {
  std::printf("goal: %s %.2f %% (%s %.1f %%): %s\n", what, value, relation, goal,
              met ? "met" : "NOT met");
}

void Measure(Measured& measured, OcrEngine& ocr, const QString& styleFilter, bool showMisses) {
  std::printf("\n== %s: %zu lines\n", qPrintable(measured.name), measured.transcript.size());
  std::printf("%-34s %-20s |%-20s | %s\n", "style", "exact: ok% miss% WRONG%",
              " tolerant: ok% miss% WRONG%", "CER%");
  StyleResult all, meant;
  QStringList troubled;
  for (const SubtitleStyle& style : BenchStyles()) {
    if (!style.name.contains(styleFilter)) continue;
    const StyleResult result =
        MeasureStyle(style, measured.transcript, *measured.file, ocr,
                     showMisses ? std::function<void(const LineOutcome&)>(PrintOutcome) : nullptr);
    PrintRow(style.name, result, style.MeantForCleaning());
    std::fflush(stdout);
    all += result;
    if (style.MeantForCleaning()) meant += result;
    if (result.tolerant.Share(result.tolerant.correct) < kTroubleShare) troubled << style.name;
  }
  PrintRow(QStringLiteral("all styles"), all, true);
  PrintRow(QStringLiteral("styles meant for the cleaning"), meant, true);
  const RecognitionTally& goal = meant.tolerant;
  PrintGoal("tolerant correct on the styles meant for the cleaning", goal.Share(goal.correct),
            ">=", kGoalCorrectShare, goal.Share(goal.correct) >= kGoalCorrectShare);
  PrintGoal("tolerant WRONG on the styles meant for the cleaning", goal.Share(goal.wrong),
            "<=", kGoalWrongShare, goal.Share(goal.wrong) <= kGoalWrongShare);
  std::printf("styles below %.0f %% correct: %s\n", kTroubleShare,
              troubled.isEmpty() ? "none" : qPrintable(troubled.join(QStringLiteral("; "))));
  const double exactCorrect = all.exact.Share(all.exact.correct);
  std::printf("correct lines ratio: tolerant %.1f %% / exact %.1f %% = %.3fx\n",
              all.tolerant.Share(all.tolerant.correct), exactCorrect,
              exactCorrect > 0 ? all.tolerant.Share(all.tolerant.correct) / exactCorrect : 0);
}

QString Described(const Band& band, const TextStyle& style) {
  static const char* const kAlignments[] = {"centre", "left", "right"};
  static const char* const kInks[] = {"subtitle", "light", "dark", "chosen"};
  return QStringLiteral("top %1 height %2 width %3, %4 rows %5 %6")
      .arg(band.y)
      .arg(band.height)
      .arg(band.width)
      .arg(style.rows)
      .arg(kAlignments[int(style.alignment)], kInks[int(style.ink)]);
}

// Lets "find the text" watch each style show a few lines, then reads the style with the layout it
// proposed, beside the configuration an author would make.
void MeasureFoundLayouts(Measured& measured, OcrEngine& ocr, const QString& styleFilter) {
  // A few seconds of play: lines from all over the story, and the longest, which a box wraps.
  constexpr size_t kSpreadLines = 3, kLongestLines = 3;
  QStringList watched;
  const size_t step = std::max<size_t>(1, measured.transcript.size() / kSpreadLines);
  for (size_t i = 0; i < measured.transcript.size() && size_t(watched.size()) < kSpreadLines;
       i += step) {
    watched << measured.transcript[i].text;
  }
  std::vector<QString> byLength;
  for (const TranscriptLine& line : measured.transcript) byLength.push_back(line.text);
  std::sort(byLength.begin(), byLength.end(),
            [](const QString& a, const QString& b) { return a.size() > b.size(); });
  for (size_t i = 0; i < std::min(kLongestLines, byLength.size()); ++i) watched << byLength[i];
  std::printf("\n== %s: the layout found after %lld lines, against the hand-made one\n",
              qPrintable(measured.name), static_cast<long long>(watched.size()));
  RecognitionTally found, handMade;
  for (const SubtitleStyle& style : BenchStyles()) {
    if (!style.name.contains(styleFilter)) continue;
    const std::optional<TextLayout> layout = FindTextLayout(ScreensShowing(style, watched));
    const CaptureSetup made = StyleCaptureSetup(style);
    std::printf("%s\n  made:  %s\n", qPrintable(style.name),
                qPrintable(Described(made.band, made.style)));
    if (!layout) {
      std::printf("  found: nothing\n");
      continue;
    }
    const CaptureSetup setup = LayoutCaptureSetup(*layout, style.screen);
    const StyleResult withFound =
        MeasureStyle(style, measured.transcript, *measured.file, ocr, {}, setup);
    const StyleResult withMade = MeasureStyle(style, measured.transcript, *measured.file, ocr);
    std::printf("  found: %s; tolerant correct %.1f %% (hand-made %.1f %%)\n",
                qPrintable(Described(setup.band, setup.style)),
                withFound.tolerant.Share(withFound.tolerant.correct),
                withMade.tolerant.Share(withMade.tolerant.correct));
    std::fflush(stdout);
    found += withFound.tolerant;
    handMade += withMade.tolerant;
  }
  std::printf("found layout ratio: tolerant correct %.1f %% / hand-made %.1f %% = %.3fx\n",
              found.Share(found.correct), handMade.Share(handMade.correct),
              handMade.correct > 0 ? found.Share(found.correct) / handMade.Share(handMade.correct)
                                   : 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The application object takes "--style" for itself, so the arguments are read before it.
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  QGuiApplication app(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Measures how many subtitle lines are shown "
                     "correctly translated, per subtitle style."));
  parser.addHelpOption();
  const QCommandLineOption translationOption(
      QStringLiteral("translation"), QStringLiteral("Translation file (.tr) or its text source."),
      QStringLiteral("FILE"));
  const QCommandLineOption transcriptOption(
      QStringLiteral("transcript"),
      QStringLiteral("Subtitles to show, one per row: CHAPTER | line (default: the file's lines)."),
      QStringLiteral("FILE"));
  const QCommandLineOption styleOption(QStringLiteral("style"),
                                       QStringLiteral("Only styles whose name contains TEXT."),
                                       QStringLiteral("TEXT"));
  const QCommandLineOption everyOption(QStringLiteral("every"),
                                       QStringLiteral("Show only every Nth line (default 1)."),
                                       QStringLiteral("N"), QStringLiteral("1"));
  const QCommandLineOption missesOption(
      QStringLiteral("show-misses"),
      QStringLiteral("Print every misread line and what tolerant matching showed for it."));
  const QCommandLineOption engineOption(
      QStringLiteral("engine"),
      QStringLiteral("resident (default) or process: the engine the setting ocr_engine names."),
      QStringLiteral("ENGINE"), QStringLiteral("resident"));
  const QCommandLineOption findOption(
      QStringLiteral("find-text"),
      QStringLiteral("Read each style with the layout \"find the text\" proposes for it."));
  parser.addOptions({translationOption, transcriptOption, styleOption, everyOption, missesOption,
                     engineOption, findOption});
  parser.process(arguments);
  const int every = parser.value(everyOption).toInt();
  if (every < 1) {
    Fail(QStringLiteral("--every needs a whole number of at least 1"));
    return 2;
  }
  const QString engine = parser.value(engineOption);
  if (engine != QStringLiteral("resident") && engine != QStringLiteral("process")) {
    Fail(QStringLiteral("--engine is resident or process"));
    return 2;
  }
  if (parser.isSet(transcriptOption) && !parser.isSet(translationOption)) {
    Fail(QStringLiteral("--transcript needs --translation"));
    return 2;
  }

  // Paths given by the user are taken from where the bench was started.
  const auto fromStart = [](const QString& path) { return QFileInfo(path).absoluteFilePath(); };
  QStringList translations;
  if (parser.isSet(translationOption)) {
    translations << fromStart(parser.value(translationOption));
  } else {
    translations << kRunDir + QStringLiteral("/tr/demo.tr")
                 << QStringLiteral(VARNOLET_RECOGNITION_CORPUS)
                 << QStringLiteral(VARNOLET_RECOGNITION_HELD_OUT);
  }
  const QString transcript =
      parser.isSet(transcriptOption) ? fromStart(parser.value(transcriptOption)) : QString();

  QTemporaryDir work;
  if (!work.isValid() || !QDir::setCurrent(work.path()) ||
      !QDir().mkpath(QStringLiteral("data/tesseract")) || !QDir().mkpath(QStringLiteral("tr")) ||
      !QFile::copy(kRunDir + QStringLiteral("/data/tesseract/lumcfg"),
                   QStringLiteral("data/tesseract/lumcfg"))) {
    Fail(QStringLiteral("cannot lay out a working folder"));
    return 1;
  }
  std::vector<Measured> measured;
  for (const QString& translation : translations) {
    std::optional<Measured> prepared = Prepare(translation, transcript);
    if (!prepared) return 1;
    std::vector<TranscriptLine> sample;
    for (size_t i = 0; i < prepared->transcript.size(); i += size_t(every)) {
      sample.push_back(prepared->transcript[i]);
    }
    prepared->transcript = std::move(sample);
    measured.push_back(std::move(*prepared));
  }
  std::unique_ptr<OcrEngine> ocr;
  if (engine == QStringLiteral("process")) {
    ocr = std::make_unique<TesseractProcess>();
  } else {
    ocr = std::make_unique<ResidentOcr>(kRunDir + QStringLiteral("/varnolet-ocr"));
  }
  std::printf(
      "shares of lines in %%: ok = translated correctly, miss = nothing shown, WRONG = "
      "another line's translation; CER = the engine's character error rate\n");
  for (Measured& each : measured) {
    if (parser.isSet(findOption)) {
      MeasureFoundLayouts(each, *ocr, parser.value(styleOption));
    } else {
      Measure(each, *ocr, parser.value(styleOption), parser.isSet(missesOption));
    }
  }
  if (const OcrProblem problem = ocr->Unavailable(); !problem.none()) {
    LanguageTable texts;
    texts.Load(kRunDir + QStringLiteral("/data/lang/language_en.txt"));
    Fail(FillPlaceholders(texts.uiText(*problem.text), problem.values));
    return 1;
  }
  return 0;
}
