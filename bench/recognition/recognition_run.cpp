#include "recognition_run.h"

#include <QEventLoop>
#include <QRegularExpression>
#include <QTimer>
#include <map>

#include "manual_clock.h"
#include "text/ocr_distance.h"
#include "text/ocr_text.h"
#include "translation/lookup.h"

namespace {

// A cycle that takes longer has hung; the line then counts as read as nothing.
constexpr int kCycleTimeoutMs = 20000;

// Moves the clock on by `stepMs`, runs the check or cycle then due over what the screen shows
// and returns the first line's text, empty when no cycle read one.
QString ReadAfter(CaptureCycle& cycle, ManualClock& clock, qint64 stepMs) {
  QEventLoop loop;
  QString text;
  const QMetaObject::Connection done =
      QObject::connect(&cycle, &CaptureCycle::cycleFinished, &loop,
                       [&](const QString& line1, const QString&) {
                         text = line1;
                         loop.quit();
                       });
  clock.Advance(stepMs);
  cycle.StartCycleIfDue();
  // A strip the cleaning rejects, or a check that sees no change, ends at once, unread.
  if (cycle.state() != CaptureCycle::State::Idle) {
    QTimer::singleShot(kCycleTimeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
  }
  QObject::disconnect(done);
  return text;
}

// One capture cycle over what the screen shows now, at the fixed pace.
QString ReadShownLine(CaptureCycle& cycle, ManualClock& clock) {
  return ReadAfter(cycle, clock, CaptureCycle::kCyclePeriodMs);
}

// As live translation reads a game that types its lines out: a check every kCheckPeriodMs while the
// line appears, until a cycle reads a text. The line counts as whatever that cycle read, so a
// fragment read before the line was whole counts against the style.
QString ReadTypedLine(CaptureCycle& cycle, ManualClock& clock) {
  constexpr int kMostChecks = 400;
  QString text;
  for (int check = 0; check < kMostChecks && text.isEmpty(); ++check) {
    text = ReadAfter(cycle, clock, CaptureCycle::kCheckPeriodMs);
  }
  return text;
}

// What `lookup` would show for the line itself, from where it stands now. The line is looked up
// as written, not as normalised: the normalisation drops a lone final character ("Pier 0."), so
// such a line is reached only by tolerant matching, and that is still its right translation.
QString ExpectedTranslation(TranslationFile& file, const Lookup& lookup, const QString& line) {
  Lookup probe(file);
  probe.SetSelectedChapter(lookup.selectedChapter());
  probe.SetContext(lookup.context());
  return probe.LookupTranslation(line);
}

QString LookUpAndCount(TranslationFile& file, Lookup& lookup, const QString& line,
                       const QString& recognised, RecognitionTally& tally, QString* expected) {
  *expected = ExpectedTranslation(file, lookup, line);
  const QString shown = lookup.LookupTranslation(recognised);
  ++tally.lines;
  if (shown == *expected) {
    ++tally.correct;
  } else if (shown.isEmpty()) {
    ++tally.missed;
  } else {
    ++tally.wrong;
  }
  return shown;
}

}  // namespace

std::optional<std::vector<TranscriptLine>> ParseTranscript(const QString& text, QString* error) {
  static const QRegularExpression row(QStringLiteral("^\\s*(-?\\d+)\\s*(?:\\||\\t)\\s?(.*)$"));
  std::vector<TranscriptLine> lines;
  const QStringList rows = text.split(u'\n');
  for (qsizetype i = 0; i < rows.size(); ++i) {
    QString line = rows[i];
    if (line.endsWith(u'\r')) line.chop(1);
    if (line.trimmed().isEmpty() || line.trimmed().startsWith(u'#')) continue;
    const QRegularExpressionMatch match = row.match(line);
    if (!match.hasMatch()) {
      *error = QStringLiteral("line %1: expected \"CHAPTER | subtitle\"").arg(i + 1);
      return std::nullopt;
    }
    lines.push_back({match.captured(1).toInt(), match.captured(2).trimmed()});
  }
  return lines;
}

std::optional<std::vector<TranscriptLine>> StoryTranscript(TranslationFile& file) {
  const ReadResult<CategoryRow> categories = file.Categories();
  const ReadResult<StoredLine> lines = file.LinesInStoryOrder();
  if (!categories.ok || !lines.ok) return std::nullopt;
  std::map<qint64, int> chapterOf;
  for (const CategoryRow& category : categories.rows) chapterOf[category.rowid] = category.chapter;
  std::vector<TranscriptLine> transcript;
  for (const StoredLine& line : lines.rows) {
    const auto chapter = chapterOf.find(line.category);
    if (chapter == chapterOf.end() || line.key.isEmpty()) continue;
    transcript.push_back({chapter->second, line.key + EndingTable[line.ending]});
  }
  return transcript;
}

RecognitionTally& RecognitionTally::operator+=(const RecognitionTally& other) {
  lines += other.lines;
  correct += other.correct;
  missed += other.missed;
  wrong += other.wrong;
  return *this;
}

double StyleResult::CharacterErrorRate() const {
  return characters > 0 ? 100.0 * characterErrors / characters : 0;
}

StyleResult& StyleResult::operator+=(const StyleResult& other) {
  exact += other.exact;
  tolerant += other.tolerant;
  characterErrors += other.characterErrors;
  characters += other.characters;
  return *this;
}

StyleResult MeasureStyle(const SubtitleStyle& style, const std::vector<TranscriptLine>& transcript,
                         TranslationFile& file, OcrEngine& ocr,
                         const std::function<void(const LineOutcome&)>& onLine,
                         const std::optional<CaptureSetup>& setupGiven) {
  StyledSubtitleScreen screen(style);
  ManualClock clock;
  const CaptureSetup setup = setupGiven.value_or(StyleCaptureSetup(style));
  CaptureCycle cycle(screen, ocr, clock, [setup] { return setup; });
  const bool typedOut = style.lettersPerGrab > 0;
  if (typedOut) cycle.SetInterval(CaptureCycle::kChangeDriven);
  Lookup exact(file);
  Lookup tolerant(file);
  tolerant.SetTolerant(true);
  StyleResult result;
  // As at the program's start: a line image left by an earlier run is never read as this one's.
  CaptureCycle::RemoveLineImages();
  cycle.Start();
  std::optional<int> chapter;
  for (const TranscriptLine& line : transcript) {
    // The chapter is chosen while live translation is stopped, which forgets the context.
    if (chapter != line.chapter) {
      chapter = line.chapter;
      for (Lookup* lookup : {&exact, &tolerant}) {
        lookup->SetSelectedChapter(line.chapter);
        lookup->Reset();
      }
    }
    screen.ShowSubtitle(line.text);
    LineOutcome outcome;
    outcome.subtitle = line.text;
    outcome.recognised = typedOut ? ReadTypedLine(cycle, clock) : ReadShownLine(cycle, clock);
    outcome.truth = NormaliseOcrText(PrefixSpeaker(line.text, style.speaker));
    const QString& truth = outcome.truth;
    result.characterErrors += EditDistance(outcome.recognised, truth);
    result.characters += truth.size();
    QString expectedExact;
    LookUpAndCount(file, exact, line.text, outcome.recognised, result.exact, &expectedExact);
    outcome.shown = LookUpAndCount(file, tolerant, line.text, outcome.recognised, result.tolerant,
                                   &outcome.expected);
    if (onLine) onLine(outcome);
  }
  cycle.Stop();
  return result;
}
