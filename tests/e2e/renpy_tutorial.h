#pragma once

#include <QFont>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "translation_source.h"

class XShmGrabber;

// The Ren'Py tutorial (Debian's renpy-demo) as a real game beside Varnolet: started full screen at
// 1920x1080 from a private copy (tests/e2e/renpy/run-renpy-demo.sh, which needs a window manager
// for full screen), played with mouse clicks along a fixed route, and the lines it shows read from
// its log (tests/e2e/renpy/bench_hooks.rpy); what Varnolet's overlay shows is told apart by
// drawing every translation as the overlay draws it.
namespace renpy_tutorial {

bool Installed();

// The dialogue box's text as the configuration reads it, and the overlay's place
// (tests/e2e/renpy/renpy_demo_config.txt).
inline const QRect kTextBox(370, 878, 1180, 4 * 39);
inline const QRect kOverlay(460, 720, 1000, 80);

// Writes the translation of the route's lines (tests/e2e/renpy/extract_renpy_lines.py) into the
// working folder `dataDir` as tr/renpy-demo.tr and chooses it there with its configuration and
// chapter 1, read by `capture`; `settleMs` > 0 sets the configuration's settle_ms. Its text form
// goes to `scratchDir`. Nothing on failure, which standard error explains.
std::optional<TranslationSource> MakeTranslation(const QString& dataDir, const QString& scratchDir,
                                                 const QString& capture, int settleMs = 0);

// What the overlay shows, told apart among the translations of a file.
class OverlayReader {
 public:
  struct Drawn {
    QString shown;   // as the overlay shows it: "speaker: translation" or the translation alone
    QString source;  // the English line it translates
    QImage certain, uncertain;
    int left = 0, right = 0;          // the black band's columns
    int textLeft = 0, textRight = 0;  // the text's
  };
  struct Seen {
    enum Kind { kNothing, kKnown, kUnknown } kind = kNothing;
    const Drawn* drawn = nullptr;
    bool uncertain = false;
  };

  // `font` is the overlay's (LoadTranslationAssets of the file).
  OverlayReader(const TranslationSource& source, const QFont& font);
  // Whether the overlay's own renderer, looking the file's first line up, paints it as drawn here.
  bool DrawsAsTheOverlay(const QString& translationPath) const;
  // The overlay as copied from the screen at kOverlay.
  Seen Identify(const QImage& overlay) const;
  const std::vector<Drawn>& drawn() const { return drawn_; }

 private:
  TranslationSource source_;
  QFont font_;
  std::vector<Drawn> drawn_;
};

struct GameEvent {
  double ms = 0;  // CLOCK_MONOTONIC, as std::chrono::steady_clock
  QString kind;   // show, typed, end, screen
  QString speaker;
  QString text;  // the line, or the screen's name ("-" when a menu went)
};

struct LineResult {
  int number = 0;
  QString speaker, text;
  enum Outcome { kTranslated, kMissed, kWrong, kNotInFile } outcome = kMissed;
  bool uncertain = false;    // shown first in the uncertain colour
  bool endsUncertain = false;  // still in the uncertain colour as the line left
  double latencyMs = -1;     // from the line on screen to its translation
  double afterTypedMs = -1;  // from the line typed out in full to its translation
  double drawnAfterMs = -1;  // from the game's log of the line to the line on screen
  double afterStillMs = -1;  // from the box's last change before the translation came
  int boxChanges = 0;        // how often the box changed until the translation came
  QString wrongShown;        // another line's translation that was shown
  QImage band, overlay;      // the box and the overlay as the line left
};

// The game, played along the route: Start, the tutorials "Player Experience" (answering "Yes" to
// its question), "Creating a New Game" and "Writing Dialogue", then the end.
class Tutorial {
 public:
  struct Options {
    int lines = 1000;    // lines to play at most
    int dwellMs = 3000;  // how long a line stays when its translation does not come
    int cps = 0;         // text speed: characters a second, 0 for at once
    int nice = 0;        // the game's niceness
  };
  Tutorial(Options options, XShmGrabber& screen, const OverlayReader& reader);
  ~Tutorial();

  // Starts the game on `display` from a private copy in `folder` and waits for its main menu.
  bool Start(const QString& display, const QString& folder);
  qint64 pid() const { return game_.processId(); }
  // Plays up to the route's end or options.lines lines, watching the overlay while each line
  // stays; `onLine` hears of each line as it leaves. False when the game stood still (`stuck`
  // then says where).
  bool Play(const std::function<void(const LineResult&)>& onLine);
  const std::vector<LineResult>& results() const { return results_; }
  QString stuck() const { return stuck_; }
  QString logPath() const { return logPath_; }
  void Stop();

 private:
  std::vector<GameEvent> ReadLog();
  std::optional<GameEvent> NextEvent(const QString& kind, int timeoutMs);
  bool ClickUntilGameMoves(const QPoint& point);
  void WatchLine(const GameEvent& shown, LineResult& result);

  Options options_;
  XShmGrabber& screen_;
  const OverlayReader& reader_;
  QProcess game_;
  QString logPath_;
  qint64 logOffset_ = 0;
  std::vector<GameEvent> pending_;
  std::vector<LineResult> results_;
  int tutorialsChosen_ = 0;
  QString stuck_;
};

}  // namespace renpy_tutorial
