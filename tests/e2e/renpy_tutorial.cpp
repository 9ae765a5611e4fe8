#include "e2e/renpy_tutorial.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QPainter>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <tuple>

#include "e2e/x_desktop.h"
#include "overlay/subtitle_renderer.h"
#include "platform/x_shm_grabber.h"
#include "settings/settings.h"
#include "support/temp_work_dir.h"
#include "text/ocr_text.h"
#include "translation/lookup.h"
#include "translation/translation_file.h"

namespace renpy_tutorial {

namespace {

const QString kGameFolder = QStringLiteral("/usr/share/games/renpy/demo/game");

QString Scripts() { return SourceDir() + "/tests/e2e/renpy"; }

// Where the player clicks, in screen pixels of the full-screen game.
const QPoint kStartButton(110, 385);  // main menu: "Start"
// In the dialogue box right of its text: outside every example window the tutorial shows (they
// take clicks for themselves), and clear of the overlay.
const QPoint kAdvancePoint(1750, 960);
const QPoint kYesChoice(960, 370);  // "Would you like to hear about rollback?" "Yes."
// The tutorials menu, in the route's order: Player Experience, Creating a New Game, Writing
// Dialogue.
const QPoint kTutorials[] = {{700, 148}, {700, 204}, {700, 258}};

constexpr int kPollMs = 15;
// The overlay may still show the line before for as long as the new one takes to be read.
constexpr double kStaleGraceMs = 1500;
// Rows of the overlay's one-row band (overlay/subtitle_renderer.cpp).
constexpr int kRowTop = 41;

double NowMs() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool RunQuietly(const QString& program, const QStringList& arguments,
                QByteArray* output = nullptr) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0) {
    std::fprintf(stderr, "%s failed: %s\n", qPrintable(program),
                 process.readAllStandardError().constData());
    return false;
  }
  if (output) *output = process.readAllStandardOutput();
  return true;
}

// A click of the left button. Not x_desktop::Click: "mousemove --sync" waits for a move that never
// comes when the pointer is already there, and the player clicks the same place line after line.
void Click(const QPoint& point) {
  x_desktop::Xdotool({"mousemove", QString::number(point.x()), QString::number(point.y()),
                      "click", "1"});
}

// ---- The overlay's pictures --------------------------------------------------------------------

// A pixel of the text's core in either colour of the overlay; its ground is black.
bool IsTextCore(QRgb pixel) {
  const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
  return r >= 200 && b >= 60 && b <= 140 && (g >= 200 || (g >= 60 && g <= 140));
}

// The first and last columns holding text cores in the overlay's one-row band; -1 for none.
std::pair<int, int> TextColumns(const QImage& picture) {
  int left = -1, right = -1;
  for (int y = kRowTop; y < kOverlayHeight; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    for (int x = 0; x < kOverlayWidth; ++x) {
      if (!IsTextCore(line[x])) continue;
      if (left < 0 || x < left) left = x;
      right = std::max(right, x);
    }
  }
  return {left, right};
}

// The overlay's one-row picture of `row`: the text between two spaces on a black band as high as
// the font's line, centred (SubtitleRenderer::Paint).
QImage DrawRow(const QString& row, const QFont& font, const QColor& colour) {
  QImage picture(kOverlayWidth, kOverlayHeight, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setFont(font);
  painter.setPen(colour);
  const QFontMetrics metrics = painter.fontMetrics();
  const QString text = " " + row + " ";
  const int x = kOverlayWidth / 2 - metrics.horizontalAdvance(row) / 2;
  painter.fillRect(x, kRowTop, metrics.horizontalAdvance(text), metrics.height(), Qt::black);
  painter.drawText(x, kRowTop + metrics.ascent(), text);
  return picture;
}

OverlayReader::Drawn Draw(const QString& shown, const QString& source, const QFont& font) {
  OverlayReader::Drawn drawn{shown, source, DrawRow(shown, font, QColor(255, 255, 100)),
                             DrawRow(shown, font, QColor(255, 100, 100))};
  std::tie(drawn.textLeft, drawn.textRight) =
      TextColumns(drawn.certain.convertToFormat(QImage::Format_RGB32));
  drawn.left = -1;
  for (int x = 0; x < kOverlayWidth; ++x) {
    if (qAlpha(drawn.certain.pixel(x, kRowTop + 1)) == 255) {
      if (drawn.left < 0) drawn.left = x;
      drawn.right = x;
    }
  }
  return drawn;
}

// The share of the drawn picture's opaque pixels the screen shows alike.
double Likeness(const QImage& screen, const QImage& drawn, int left, int right) {
  int opaque = 0, alike = 0;
  for (int y = 0; y < kOverlayHeight; ++y) {
    const auto* s = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
    const auto* d = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
    for (int x = left; x <= right; ++x) {
      if (qAlpha(d[x]) != 255) continue;
      ++opaque;
      alike += std::abs(qRed(s[x]) - qRed(d[x])) <= 12 &&
               std::abs(qGreen(s[x]) - qGreen(d[x])) <= 12 &&
               std::abs(qBlue(s[x]) - qBlue(d[x])) <= 12;
    }
  }
  return opaque ? double(alike) / opaque : 0;
}

}  // namespace

bool Installed() { return QFile::exists(kGameFolder + "/script.rpy"); }

std::optional<TranslationSource> MakeTranslation(const QString& dataDir, const QString& scratchDir,
                                                 const QString& capture, int settleMs) {
  QString config = Scripts() + "/renpy_demo_config.txt";
  if (settleMs > 0) {
    QFile original(config);
    config = scratchDir + "/renpy_demo_config.txt";
    QFile changed(config);
    if (!original.open(QIODevice::ReadOnly) || !changed.open(QIODevice::WriteOnly) ||
        changed.write(original.readAll() + "settle_ms = " + QByteArray::number(settleMs) + "\n") <
            0) {
      return std::nullopt;
    }
  }
  QByteArray text;
  if (!RunQuietly("python3", {Scripts() + "/extract_renpy_lines.py", kGameFolder, "--config",
                              config},
                  &text)) {
    return std::nullopt;
  }
  const QString sourcePath = scratchDir + "/renpy-demo.txt";
  QFile file(sourcePath);
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) return std::nullopt;
  file.close();
  SourceParseResult parsed = ParseTranslationSource(QString::fromUtf8(text));
  if (!parsed.source) {
    std::fprintf(stderr, "the extracted lines do not parse: %s\n", qPrintable(parsed.error));
    return std::nullopt;
  }
  if (!RunQuietly(RunDir() + "/varnolet-tr", {"import", dataDir + "/tr/renpy-demo.tr", sourcePath}) ||
      !RunQuietly(RunDir() + "/varnolet-tr", {"use", "renpy-demo", "--config", "1920x1080",
                                              "--chapter", "1", "--data-dir", dataDir})) {
    return std::nullopt;
  }
  Settings settings = LoadSettings(dataDir + "/data/settings.txt");
  settings.capture = capture;
  if (!SaveSettings(settings, dataDir + "/data/settings.txt")) return std::nullopt;
  return std::move(parsed.source);
}

OverlayReader::OverlayReader(const TranslationSource& source, const QFont& font)
    : source_(source), font_(font) {
  // A line found in several scenes without a context to choose by is shown without its speaker.
  for (const SourceCategory& category : source.categories) {
    for (const SourceLine& line : category.lines) {
      drawn_.push_back(Draw(PrefixSpeaker(line.translation, line.speaker), line.source, font));
      if (!line.speaker.isEmpty()) drawn_.push_back(Draw(line.translation, line.source, font));
    }
  }
}

bool OverlayReader::DrawsAsTheOverlay(const QString& translationPath) const {
  QString error;
  auto file = TranslationFile::OpenReadOnly(translationPath, &error);
  if (!file || drawn_.empty()) return false;
  Lookup lookup(*file);
  lookup.SetSelectedChapter(1);
  SubtitleRenderer renderer(lookup);
  renderer.SetFont(font_);
  const Drawn& first = drawn_.front();
  return renderer.RenderSubtitle(first.source, "") &&
         Likeness(renderer.picture().convertToFormat(QImage::Format_RGB32), first.certain,
                  first.left, first.right) > 0.999;
}

OverlayReader::Seen OverlayReader::Identify(const QImage& overlay) const {
  // By the columns of the text: the band's black ends cannot be told over a black scene.
  const auto [left, right] = TextColumns(overlay);
  if (left < 0 || right - left < 10) return {};
  Seen best{Seen::kUnknown};
  double bestLikeness = 0.97;
  for (const Drawn& drawn : drawn_) {
    if (std::abs(drawn.textLeft - left) > 2 || std::abs(drawn.textRight - right) > 2) continue;
    for (const bool uncertain : {false, true}) {
      const double likeness = Likeness(overlay, uncertain ? drawn.uncertain : drawn.certain,
                                       drawn.left, drawn.right);
      if (likeness > bestLikeness) {
        bestLikeness = likeness;
        best = {Seen::kKnown, &drawn, uncertain};
      }
    }
  }
  return best;
}

// ---- The game ----------------------------------------------------------------------------------

Tutorial::Tutorial(Options options, XShmGrabber& screen, const OverlayReader& reader)
    : options_(options), screen_(screen), reader_(reader) {}

Tutorial::~Tutorial() { Stop(); }

void Tutorial::Stop() {
  if (game_.state() == QProcess::NotRunning) return;
  // The game asks whether to quit on SIGTERM; it has nothing to save.
  game_.kill();
  game_.waitForFinished(10000);
}

bool Tutorial::Start(const QString& display, const QString& folder) {
  logPath_ = folder + "/game-log.txt";
  QDir().mkpath(folder);
  game_.setProcessChannelMode(QProcess::MergedChannels);
  game_.setStandardOutputFile(folder + "/game-output.txt");
  // nice and the script hand their process on (exec), so the game's id is the one started.
  game_.start("nice", {"-n", QString::number(options_.nice), Scripts() + "/run-renpy-demo.sh",
                       display, folder + "/game", "--cps", QString::number(options_.cps),
                       "--log", logPath_});
  // The first start of a copy compiles nothing (the package ships compiled scripts), but a loaded
  // machine takes its time.
  const auto menu = NextEvent("screen", 180000);
  if (!menu || menu->text != "main_menu") {
    std::fprintf(stderr, "the game did not reach its main menu (see %s)\n",
                 qPrintable(folder + "/game-output.txt"));
    return false;
  }
  return true;
}

std::vector<GameEvent> Tutorial::ReadLog() {
  std::vector<GameEvent> events;
  QFile file(logPath_);
  if (!file.open(QIODevice::ReadOnly)) return events;
  file.seek(logOffset_);
  const QByteArray bytes = file.readAll();
  const qsizetype end = bytes.lastIndexOf('\n');
  if (end < 0) return events;
  logOffset_ += end + 1;
  for (const QByteArray& raw : bytes.left(end).split('\n')) {
    const QString line = QString::fromUtf8(raw);
    GameEvent event;
    event.ms = line.section(' ', 0, 0).toDouble();
    event.kind = line.section(' ', 1, 1);
    const QString rest = line.section(' ', 2);
    if (event.kind == "show") {
      event.speaker = rest.section(" | ", 0, 0).trimmed();
      event.text = rest.section(" | ", 1);
    } else {
      event.text = rest;
    }
    events.push_back(event);
  }
  return events;
}

std::optional<GameEvent> Tutorial::NextEvent(const QString& kind, int timeoutMs) {
  const double deadline = NowMs() + timeoutMs;
  do {
    for (const GameEvent& event : ReadLog()) pending_.push_back(event);
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
      if (kind.isEmpty() || it->kind == kind) {
        GameEvent event = *it;
        pending_.erase(pending_.begin(), it + 1);
        return event;
      }
    }
    QTest::qWait(kPollMs);
  } while (NowMs() < deadline);
  return std::nullopt;
}

bool Tutorial::ClickUntilGameMoves(const QPoint& point) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    for (const GameEvent& event : ReadLog()) pending_.push_back(event);
    const size_t before = pending_.size();
    Click(point);
    // A loaded machine may take seconds to draw what follows a click; a second click too early
    // would skip a line.
    const double deadline = NowMs() + 10000;
    while (NowMs() < deadline) {
      for (const GameEvent& event : ReadLog()) pending_.push_back(event);
      if (pending_.size() > before) return true;
      QTest::qWait(kPollMs);
    }
  }
  return false;
}

void Tutorial::WatchLine(const GameEvent& shown, LineResult& result) {
  const QImage bandBefore = screen_.Grab(kTextBox);
  double onScreenMs = -1, typedMs = options_.cps > 0 ? -1 : shown.ms;
  // The translations a correct reading may show: those of every line with this text.
  std::vector<const OverlayReader::Drawn*> right;
  std::vector<const OverlayReader::Drawn*> before;  // the previous line's, which may linger
  for (const OverlayReader::Drawn& drawn : reader_.drawn()) {
    if (drawn.source == shown.text) right.push_back(&drawn);
    if (!results_.empty() && drawn.source == results_.back().text) before.push_back(&drawn);
  }
  if (right.empty()) result.outcome = LineResult::kNotInFile;
  double correctSince = -1, lastChangeMs = -1;
  double endMs = shown.ms + options_.dwellMs;
  for (;;) {
    const double now = NowMs();
    for (const GameEvent& event : ReadLog()) pending_.push_back(event);
    for (auto it = pending_.begin(); it != pending_.end();) {
      if (it->kind == "typed") {
        typedMs = it->ms;
        endMs = typedMs + options_.dwellMs;
        it = pending_.erase(it);
      } else {
        ++it;
      }
    }
    QImage band = screen_.Grab(kTextBox);
    if (band != (result.band.isNull() ? bandBefore : result.band)) {
      if (onScreenMs < 0) {
        onScreenMs = now;
        result.drawnAfterMs = now - shown.ms;
      }
      if (result.latencyMs < 0) {
        lastChangeMs = now;
        ++result.boxChanges;
      }
    }
    result.band = std::move(band);
    result.overlay = screen_.Grab(kOverlay);
    const OverlayReader::Seen seen = reader_.Identify(result.overlay);
    if (seen.kind == OverlayReader::Seen::kKnown) {
      result.endsUncertain = seen.uncertain;
      const bool isRight = std::find(right.begin(), right.end(), seen.drawn) != right.end();
      const bool isBefore = std::find(before.begin(), before.end(), seen.drawn) != before.end();
      if (isRight && result.latencyMs < 0) {
        result.latencyMs = now - (onScreenMs >= 0 ? onScreenMs : shown.ms);
        if (lastChangeMs >= 0) result.afterStillMs = now - lastChangeMs;
        if (options_.cps > 0 && typedMs >= 0) result.afterTypedMs = now - typedMs;
        result.uncertain = seen.uncertain;
        correctSince = now;
        if (result.outcome != LineResult::kWrong) result.outcome = LineResult::kTranslated;
      } else if (!isRight && !(isBefore && now - shown.ms < kStaleGraceMs)) {
        result.outcome = LineResult::kWrong;
        result.wrongShown = seen.drawn->shown;
      }
    }
    // A player reads on a little once the translation is there.
    const bool read = correctSince >= 0 && typedMs >= 0 && now - correctSince > 400 &&
                      now - shown.ms > 800;
    if (read || (typedMs >= 0 && now > endMs)) return;
    QTest::qWait(kPollMs);
  }
}

bool Tutorial::Play(const std::function<void(const LineResult&)>& onLine) {
  if (!ClickUntilGameMoves(kStartButton)) {
    stuck_ = "the main menu's Start";
    return false;
  }
  for (;;) {
    const std::optional<GameEvent> event = NextEvent({}, 60000);
    if (!event) {
      stuck_ = QStringLiteral("a minute after line %1").arg(results_.size());
      return false;
    }
    if (event->kind == "show") {
      LineResult result;
      result.number = int(results_.size()) + 1;
      result.speaker = event->speaker;
      result.text = event->text;
      WatchLine(*event, result);
      results_.push_back(result);
      onLine(results_.back());
      if (int(results_.size()) >= options_.lines) return true;
      // A line shown while a menu waits is followed by that menu's event.
      QTest::qWait(100);
      for (const GameEvent& more : ReadLog()) pending_.push_back(more);
      const bool menuWaits = std::any_of(pending_.begin(), pending_.end(), [](const GameEvent& e) {
        return e.kind == "screen" && e.text != "-";
      });
      if (!menuWaits && !ClickUntilGameMoves(kAdvancePoint)) {
        stuck_ = QStringLiteral("after line %1").arg(result.number);
        return false;
      }
    } else if (event->kind == "screen" && event->text == "choice") {
      ClickUntilGameMoves(kYesChoice);
    } else if (event->kind == "screen" && event->text == "tutorials") {
      if (tutorialsChosen_ >= int(std::size(kTutorials))) return true;  // the route's end
      ClickUntilGameMoves(kTutorials[tutorialsChosen_++]);
    }
  }
}

}  // namespace renpy_tutorial
