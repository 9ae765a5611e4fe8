// A real game end to end: the Ren'Py tutorial (Debian's renpy-demo) full screen at 1920x1080 on a
// private X server with openbox, and Varnolet started with --start on a translation of the
// tutorial's first lines (tests/e2e/renpy/extract_renpy_lines.py, with placeholder translations
// "[CZ n] first words"). The bench plays the tutorial with mouse clicks (xdotool), as a player
// would: it starts the game, picks the tutorials of its route and answers its one question, and
// clicks to the next line a while after each line is shown. The game logs each line it shows
// (tests/e2e/renpy/bench_hooks.rpy); the bench reads Varnolet's overlay off the screen and tells
// which line's translation it shows by comparing it with each translation drawn as the overlay
// draws it. Per line it prints whether its translation came (and after how long), nothing came,
// or another line's translation came; the band and the overlay of every line not translated are
// saved with --keep.
//
//   renpy_demo_bench [--lines N] [--dwell MS] [--cps N] [--capture screen|window] [--keep DIR]
//                    [--game-nice N]
//
// --cps types the text out at N characters a second (0, the default: shown at once).
// --game-nice runs the game at that niceness: on a machine without a graphics card its software
// rendering takes over a core even on a still line. Exits 0
// after printing the figures, 1 when the run could not be set up; it says "skipped" and exits 0
// when renpy-demo is not installed.

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <tuple>
#include <map>
#include <optional>

#include "bench_stats.h"
#include "e2e/varnolet_process.h"
#include "e2e/x_desktop.h"
#include "overlay/subtitle_renderer.h"
#include "platform/x_shm_grabber.h"
#include "process_stat.h"
#include "settings/settings.h"
#include "text/ocr_text.h"
#include "translation/lookup.h"
#include "translation/translation_assets.h"
#include "translation/translation_file.h"
#include "translation_source.h"

namespace {

using Clock = std::chrono::steady_clock;

const QString kInstalledGame = QStringLiteral("/usr/share/games/renpy/demo/game");
const QSize kScreen(1920, 1080);
const QSize kControlWindowSize(220, 355);
// The dialogue box's text (four rows, the most a line of the route takes) and the overlay, as
// tests/e2e/renpy/renpy_demo_config.txt places them.
const QRect kTextBox(402, 878, 1116, 4 * 39);
const QRect kOverlay((1920 - kOverlayWidth) / 2, 720, kOverlayWidth, kOverlayHeight);

// Where the player clicks, in screen pixels of the full-screen game.
const QPoint kStartButton(110, 385);   // main menu: "Start"
// In the dialogue box right of its text: outside every example window the tutorial shows, which
// take clicks for themselves, and clear of the overlay.
const QPoint kAdvancePoint(1750, 960);
const QPoint kYesChoice(960, 370);     // "Would you like to hear about rollback?" "Yes."
// The tutorials menu, in the route's order: Player Experience, Creating a New Game, Writing
// Dialogue.
const QPoint kTutorials[] = {{700, 148}, {700, 204}, {700, 258}};

constexpr int kPollMs = 15;
// The overlay may still show the line before for as long as the new one takes to be read.
constexpr double kStaleGraceMs = 1500;

double NowMs() {
  return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
}

// ---- The game's log (bench_hooks.rpy) ---------------------------------------------------------

struct GameEvent {
  double ms = 0;       // CLOCK_MONOTONIC, as std::chrono::steady_clock
  QString kind;        // show, typed, end, screen
  QString speaker;
  QString text;        // the line, or the screen's name
};

class GameLog {
 public:
  explicit GameLog(QString path) : path_(std::move(path)) {}
  std::vector<GameEvent> ReadNew() {
    std::vector<GameEvent> events;
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) return events;
    file.seek(offset_);
    const QByteArray bytes = file.readAll();
    const qsizetype end = bytes.lastIndexOf('\n');
    if (end < 0) return events;
    offset_ += end + 1;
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

 private:
  QString path_;
  qint64 offset_ = 0;
};

// ---- What the overlay shows -------------------------------------------------------------------

// One translation as the overlay draws it (SubtitleRenderer::Paint for one row), in the certain
// colour and in the uncertain one.
struct Drawn {
  QString shown;  // "speaker: translation", or the translation alone
  QString source; // the English line it translates
  QImage certain, uncertain;
  int left = 0, right = 0;  // the black band's columns
  int textLeft = 0, textRight = 0;  // the text's
};

// A pixel of the text's core in either colour of the overlay; the ground is black.
bool IsTextCore(QRgb pixel) {
  const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
  return r >= 200 && b >= 60 && b <= 140 && (g >= 200 || (g >= 60 && g <= 140));
}

// The first and last columns holding text cores in the overlay's one-row band; -1 for none.
std::pair<int, int> TextColumns(const QImage& picture) {
  int left = -1, right = -1;
  for (int y = 41; y < kOverlayHeight; ++y) {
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
// the font's line, centred, 41 rows from the top (overlay/subtitle_renderer.cpp).
QImage DrawRow(const QString& row, const QFont& font, const QColor& colour) {
  QImage picture(kOverlayWidth, kOverlayHeight, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setFont(font);
  painter.setPen(colour);
  const QFontMetrics metrics = painter.fontMetrics();
  const QString text = " " + row + " ";
  const int x = kOverlayWidth / 2 - metrics.horizontalAdvance(row) / 2;
  painter.fillRect(x, 41, metrics.horizontalAdvance(text), metrics.height(), Qt::black);
  painter.drawText(x, 41 + metrics.ascent(), text);
  return picture;
}

Drawn Draw(const QString& shown, const QString& source, const QFont& font) {
  Drawn drawn{shown, source, DrawRow(shown, font, QColor(255, 255, 100)),
              DrawRow(shown, font, QColor(255, 100, 100))};
  std::tie(drawn.textLeft, drawn.textRight) =
      TextColumns(drawn.certain.convertToFormat(QImage::Format_RGB32));
  drawn.left = -1;
  for (int x = 0; x < kOverlayWidth; ++x) {
    if (qAlpha(drawn.certain.pixel(x, 42)) == 255) {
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

struct Seen {
  enum Kind { kNothing, kKnown, kUnknown } kind = kNothing;
  const Drawn* drawn = nullptr;
  bool uncertain = false;
};

// What the overlay shows on this copy of its place: the translation drawn alike where the text
// spans the same columns (the band's black cannot tell its ends over a black scene).
Seen Identify(const QImage& overlay, const std::vector<Drawn>& translations) {
  const auto [left, right] = TextColumns(overlay);
  if (left < 0 || right - left < 10) return {};
  Seen best{Seen::kUnknown};
  double bestLikeness = 0.97;
  for (const Drawn& drawn : translations) {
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

// ---- The run ----------------------------------------------------------------------------------

struct Options {
  int lines = 1000;
  int dwellMs = 3000;
  int cps = 0;
  QString capture = "screen";
  QString keep;
  // The game's niceness. Ren'Py draws with Mesa's software renderer here, a full screen taking
  // over a core even on a still line, which a player's graphics card does for it.
  int gameNice = 0;
};

struct LineResult {
  int number = 0;
  QString speaker, text;
  enum Outcome { kTranslated, kMissed, kWrong, kNotInFile } outcome = kMissed;
  bool uncertain = false;
  double latencyMs = -1;       // from the line on screen to its translation
  double afterTypedMs = -1;    // from the line typed out in full to its translation
  double drawnAfterMs = -1;    // from the game's log of the line to the line on screen
  QString wrongShown;          // the other line's translation that was shown
};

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

// An X server of our own with a window manager, which full-screen windows need.
class PrivateDesktop {
 public:
  bool Start() {
    server_.setProgram("Xvfb");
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
  bool StartWindowManager() {
    windowManager_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    windowManager_.setStandardOutputFile(QProcess::nullDevice());
    windowManager_.start("openbox", {"--sm-disable"});
    return QTest::qWaitFor(
        [] {
          QProcess xprop;
          xprop.start("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"});
          xprop.waitForFinished(5000);
          return xprop.readAllStandardOutput().contains("window id");
        },
        20000);
  }
  ~PrivateDesktop() {
    for (QProcess* process : {&windowManager_, &server_}) {
      if (process->state() == QProcess::NotRunning) continue;
      process->terminate();
      if (!process->waitForFinished(5000)) process->kill();
    }
  }
  QString display() const { return display_; }

 private:
  QProcess server_, windowManager_;
  QString display_;
};

// A click of the left button. Not x_desktop::Click: "mousemove --sync" waits for a move that never
// comes when the pointer is already there, and the bench clicks the same place line after line.
void Click(const QPoint& point) {
  x_desktop::Xdotool({"mousemove", QString::number(point.x()), QString::number(point.y()),
                      "click", "1"});
}

bool RunQuietly(const QString& program, const QStringList& arguments, QByteArray* output = nullptr) {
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

class Bench {
 public:
  explicit Bench(Options options) : options_(std::move(options)) {}
  int Run();

 private:
  bool PrepareTranslation();
  bool StartGame();
  void Play();
  void WatchLine(const GameEvent& shown, LineResult& result);
  void Report() const;
  void Keep(const LineResult& result, const QImage& band, const QImage& overlay) const;
  void KeepScreen(const QString& name);
  QImage Grab(const QRect& rect) { return screen_->Grab(rect); }
  // Clicks until the game reacts (a click may be lost); false when it never did.
  bool ClickUntilGameMoves(const QPoint& point);
  std::optional<GameEvent> NextEvent(const QString& kind, int timeoutMs);

  Options options_;
  PrivateDesktop desktop_;
  QTemporaryDir work_;
  std::unique_ptr<VarnoletProcess> varnolet_;
  QProcess game_;
  std::unique_ptr<GameLog> log_;
  std::vector<GameEvent> pending_;
  std::unique_ptr<XShmGrabber> screen_;
  TranslationSource source_;
  std::vector<Drawn> drawn_;
  std::vector<LineResult> results_;
  int tutorialsChosen_ = 0;
};

bool Bench::PrepareTranslation() {
  const QString scripts = SourceDir() + "/tests/e2e/renpy";
  QByteArray text;
  if (!RunQuietly("python3", {scripts + "/extract_renpy_lines.py", kInstalledGame, "--config",
                              scripts + "/renpy_demo_config.txt"},
                  &text)) {
    return false;
  }
  const QString sourcePath = work_.filePath("renpy-demo.txt");
  QFile file(sourcePath);
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) return false;
  file.close();
  const SourceParseResult parsed = ParseTranslationSource(QString::fromUtf8(text));
  if (!parsed.source) {
    std::fprintf(stderr, "the extracted lines do not parse: %s\n", qPrintable(parsed.error));
    return false;
  }
  source_ = *parsed.source;
  const QString data = varnolet_->workDir().path();
  if (!RunQuietly(RunDir() + "/varnolet-tr",
                  {"import", data + "/tr/renpy-demo.tr", sourcePath}) ||
      !RunQuietly(RunDir() + "/varnolet-tr", {"use", "renpy-demo", "--config", "1920x1080",
                                              "--chapter", "1", "--data-dir", data})) {
    return false;
  }
  Settings settings = LoadSettings(data + "/data/settings.txt");
  settings.capture = options_.capture;
  if (!SaveSettings(settings, data + "/data/settings.txt")) return false;

  // Each translation drawn as the overlay draws it; a line of the file drawn by the overlay's own
  // renderer checks that the two agree.
  QString error;
  auto translation = TranslationFile::OpenReadOnly(data + "/tr/renpy-demo.tr", &error);
  if (!translation) return false;
  const QFont font = LoadTranslationAssets(*translation, &error).font;
  // A line found in several scenes without a context to choose by is shown without its speaker.
  for (const SourceCategory& category : source_.categories) {
    for (const SourceLine& line : category.lines) {
      drawn_.push_back(Draw(PrefixSpeaker(line.translation, line.speaker), line.source, font));
      if (!line.speaker.isEmpty()) drawn_.push_back(Draw(line.translation, line.source, font));
    }
  }
  Lookup lookup(*translation);
  lookup.SetSelectedChapter(1);
  SubtitleRenderer renderer(lookup);
  renderer.SetFont(font);
  const SourceLine& first = source_.categories.front().lines.front();
  if (!renderer.RenderSubtitle(first.source, "") ||
      Likeness(renderer.picture().convertToFormat(QImage::Format_RGB32), drawn_.front().certain,
               drawn_.front().left, drawn_.front().right) < 0.999) {
    std::fprintf(stderr, "the bench draws translations otherwise than the overlay\n");
    return false;
  }
  return true;
}

std::optional<GameEvent> Bench::NextEvent(const QString& kind, int timeoutMs) {
  const double deadline = NowMs() + timeoutMs;
  do {
    for (const GameEvent& event : log_->ReadNew()) pending_.push_back(event);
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

bool Bench::StartGame() {
  const QString scripts = SourceDir() + "/tests/e2e/renpy";
  const QString logPath = work_.filePath("game-log.txt");
  log_ = std::make_unique<GameLog>(logPath);
  game_.setProcessChannelMode(QProcess::MergedChannels);
  game_.setStandardOutputFile(work_.filePath("game-output.txt"));
  // nice runs the script in its own process, so the game's process id stays the one started.
  game_.start("nice", {"-n", QString::number(options_.gameNice), scripts + "/run-renpy-demo.sh",
                       desktop_.display(), work_.filePath("game"), "--cps",
                       QString::number(options_.cps), "--log", logPath});
  // The first start compiles the scripts: over a minute on a small machine.
  const auto menu = NextEvent("screen", 180000);
  if (!menu || menu->text != "main_menu") {
    std::fprintf(stderr, "the game did not reach its main menu (see %s)\n",
                 qPrintable(work_.filePath("game-output.txt")));
    return false;
  }
  return true;
}

bool Bench::ClickUntilGameMoves(const QPoint& point) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    for (const GameEvent& event : log_->ReadNew()) pending_.push_back(event);
    const size_t before = pending_.size();
    Click(point);
    // A loaded machine may take seconds to draw what follows a click; a second click too early
    // would skip a line.
    const double deadline = NowMs() + 10000;
    while (NowMs() < deadline) {
      for (const GameEvent& event : log_->ReadNew()) pending_.push_back(event);
      if (pending_.size() > before) return true;
      QTest::qWait(kPollMs);
    }
  }
  return false;
}

void Bench::WatchLine(const GameEvent& shown, LineResult& result) {
  const QImage bandBefore = Grab(kTextBox);
  double onScreenMs = -1, typedMs = options_.cps > 0 ? -1 : shown.ms;
  // The translations a correct reading may show: those of every line with this text.
  std::vector<const Drawn*> right;
  std::vector<const Drawn*> before;  // the previous line's, which may linger a moment
  for (const Drawn& drawn : drawn_) {
    if (drawn.source == shown.text) right.push_back(&drawn);
    if (!results_.empty() && drawn.source == results_.back().text) before.push_back(&drawn);
  }
  if (right.empty()) result.outcome = LineResult::kNotInFile;
  QImage lastBand, lastOverlay;
  double correctSince = -1;
  double endMs = shown.ms + options_.dwellMs;
  for (;;) {
    const double now = NowMs();
    for (const GameEvent& event : log_->ReadNew()) pending_.push_back(event);
    for (auto it = pending_.begin(); it != pending_.end();) {
      if (it->kind == "typed") {
        typedMs = it->ms;
        endMs = typedMs + options_.dwellMs;
        it = pending_.erase(it);
      } else {
        ++it;
      }
    }
    lastBand = Grab(kTextBox);
    if (onScreenMs < 0 && lastBand != bandBefore) {
      onScreenMs = now;
      result.drawnAfterMs = now - shown.ms;
    }
    lastOverlay = Grab(kOverlay);
    const Seen seen = Identify(lastOverlay, drawn_);
    if (seen.kind == Seen::kKnown) {
      const bool isRight = std::find(right.begin(), right.end(), seen.drawn) != right.end();
      const bool isBefore = std::find(before.begin(), before.end(), seen.drawn) != before.end();
      if (isRight && result.latencyMs < 0) {
        const double from = onScreenMs >= 0 ? onScreenMs : shown.ms;
        result.latencyMs = now - from;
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
    const bool done = (correctSince >= 0 && typedMs >= 0 && now - correctSince > 400 &&
                       now - shown.ms > 800) ||
                      (typedMs >= 0 && now > endMs);
    if (done) break;
    QTest::qWait(kPollMs);
  }
  if (result.outcome != LineResult::kTranslated) Keep(result, lastBand, lastOverlay);
}

void Bench::Keep(const LineResult& result, const QImage& band, const QImage& overlay) const {
  if (options_.keep.isEmpty()) return;
  QDir().mkpath(options_.keep);
  const QString stem = QStringLiteral("%1/line-%2").arg(options_.keep).arg(result.number, 3, 10,
                                                                            QChar('0'));
  band.save(stem + "-band.png");
  overlay.save(stem + "-overlay.png");
}

void Bench::KeepScreen(const QString& name) {
  if (options_.keep.isEmpty()) return;
  QDir().mkpath(options_.keep);
  Grab(QRect(QPoint(), kScreen)).save(options_.keep + "/" + name + ".png");
}

void Bench::Play() {
  ClickUntilGameMoves(kStartButton);
  for (;;) {
    const std::optional<GameEvent> event = NextEvent({}, 60000);
    if (!event) {
      std::fprintf(stderr, "the game stood still for a minute\n");
      KeepScreen("stood-still");
      return;
    }
    if (event->kind == "show") {
      LineResult result;
      result.number = int(results_.size()) + 1;
      result.speaker = event->speaker;
      result.text = event->text;
      WatchLine(*event, result);
      const char* outcome[] = {"translated", "MISSED", "WRONG", "NOT IN FILE"};
      std::printf("%3d %-11s %6.0f ms  %s%s%s\n", result.number, outcome[result.outcome],
                  result.latencyMs, qPrintable(result.text.left(70)),
                  result.uncertain ? "  (uncertain colour)" : "",
                  result.wrongShown.isEmpty()
                      ? ""
                      : qPrintable("  shown: " + result.wrongShown.left(50)));
      std::fflush(stdout);
      results_.push_back(result);
      if (int(results_.size()) >= options_.lines) return;
      // A line shown while a menu waits is followed by that menu's event.
      QTest::qWait(100);
      for (const GameEvent& more : log_->ReadNew()) pending_.push_back(more);
      const bool menuWaits = std::any_of(pending_.begin(), pending_.end(),
                                         [](const GameEvent& e) { return e.kind == "screen" && e.text != "-"; });
      if (!menuWaits && !ClickUntilGameMoves(kAdvancePoint)) {
        std::fprintf(stderr, "the game did not go on after line %d\n", result.number);
        KeepScreen("stood-still");
        return;
      }
    } else if (event->kind == "screen" && event->text == "choice") {
      ClickUntilGameMoves(kYesChoice);
    } else if (event->kind == "screen" && event->text == "tutorials") {
      if (tutorialsChosen_ >= int(std::size(kTutorials))) return;  // the route's end
      ClickUntilGameMoves(kTutorials[tutorialsChosen_++]);
    }
  }
}

void Bench::Report() const {
  int translated = 0, missed = 0, wrong = 0, notInFile = 0, uncertain = 0;
  std::vector<double> latencies, afterTyped, drawnAfter;
  for (const LineResult& result : results_) {
    if (result.drawnAfterMs >= 0) drawnAfter.push_back(result.drawnAfterMs);
    switch (result.outcome) {
      case LineResult::kTranslated:
        ++translated;
        uncertain += result.uncertain;
        latencies.push_back(result.latencyMs);
        if (result.afterTypedMs >= 0) afterTyped.push_back(result.afterTypedMs);
        break;
      case LineResult::kMissed: ++missed; break;
      case LineResult::kWrong: ++wrong; break;
      case LineResult::kNotInFile: ++notInFile; break;
    }
  }
  const int lines = int(results_.size());
  auto percent = [&](int n) { return lines ? 100.0 * n / lines : 0.0; };
  std::printf(
      "\n%d lines shown (text speed %s): translated %d (%.1f %%, %d of them in the uncertain "
      "colour), missed %d (%.1f %%), WRONG %d (%.1f %%), not in the translation %d\n",
      lines, options_.cps ? qPrintable(QString::number(options_.cps) + " characters/s")
                          : "instant",
      translated, percent(translated), uncertain, missed, percent(missed), wrong, percent(wrong),
      notInFile);
  std::printf("latency, line on screen to its translation: median %.0f ms, p90 %.0f ms, max %.0f ms\n",
              Median(latencies), Percentile(latencies, 90), Max(latencies));
  std::printf("(the game drew a line %.0f ms median after logging it; p90 %.0f ms)\n",
              Median(drawnAfter), Percentile(drawnAfter, 90));
  if (!afterTyped.empty()) {
    std::printf("latency from the line typed out in full: median %.0f ms, p90 %.0f ms\n",
                Median(afterTyped), Percentile(afterTyped, 90));
  }
  std::printf("goal: >= 95 %% translated (%s), 0 wrong (%s)\n",
              percent(translated) >= 95 ? "met" : "NOT met", wrong == 0 ? "met" : "NOT met");
}

int Bench::Run() {
  if (!QFile::exists(kInstalledGame + "/script.rpy")) {
    std::printf("skipped: renpy-demo is not installed (scripts/install-deps.sh installs it)\n");
    return 0;
  }
  if (!desktop_.Start()) {
    std::fprintf(stderr, "cannot start a private X server (Xvfb)\n");
    return 1;
  }
  qputenv("QT_QPA_PLATFORM", "xcb");
  int argc = 1;
  char name[] = "renpy_demo_bench";
  char* argv[] = {name, nullptr};
  QGuiApplication app(argc, argv);
  screen_ = XShmGrabber::Open();
  if (!screen_ || !desktop_.StartWindowManager()) {
    std::fprintf(stderr, "no shared-memory screen copies or no window manager (openbox)\n");
    return 1;
  }
  varnolet_ = std::make_unique<VarnoletProcess>();
  if (!PrepareTranslation() || !StartGame()) return 1;
  varnolet_->Start({"--start"});
  if (!x_desktop::WaitForWindow(varnolet_->pid(), kControlWindowSize, 30000) ||
      !WaitUntilIdle(varnolet_->pid())) {
    std::fprintf(stderr, "Varnolet's control window did not come up\n");
    return 1;
  }
  const double gameBefore = TreeSeconds(game_.processId());
  const double varnoletBefore = TreeSeconds(varnolet_->pid());
  const double benchBefore = ProcessSeconds(QCoreApplication::applicationPid());
  const double started = NowMs();
  Play();
  const double seconds = (NowMs() - started) / 1000;
  Report();
  std::printf("processor time over the %.0f s played, %% of one core: game %.0f, Varnolet and its "
              "OCR helper %.1f, this bench %.1f\n",
              seconds, 100 * (TreeSeconds(game_.processId()) - gameBefore) / seconds,
              100 * (TreeSeconds(varnolet_->pid()) - varnoletBefore) / seconds,
              100 * (ProcessSeconds(QCoreApplication::applicationPid()) - benchBefore) / seconds);
  if (!options_.keep.isEmpty()) {
    QFile::remove(options_.keep + "/game-log.txt");
    QFile::copy(work_.filePath("game-log.txt"), options_.keep + "/game-log.txt");
  }
  varnolet_->Terminate();
  // The game asks whether to quit on SIGTERM; it has nothing to save.
  game_.kill();
  game_.waitForFinished(10000);
  return 0;
}

Options ParseOptions(const QStringList& arguments) {
  Options options;
  for (int i = 1; i + 1 < arguments.size(); i += 2) {
    const QString& name = arguments[i];
    const QString& value = arguments[i + 1];
    if (name == "--lines") options.lines = value.toInt();
    if (name == "--dwell") options.dwellMs = value.toInt();
    if (name == "--cps") options.cps = value.toInt();
    if (name == "--capture") options.capture = value;
    if (name == "--keep") options.keep = QDir(value).absolutePath();
    if (name == "--game-nice") options.gameNice = value.toInt();
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return Bench(ParseOptions(arguments)).Run();
}
