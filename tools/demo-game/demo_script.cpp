/*
 * Builds subtitle scripts from two sources: ParseScript reads "milliseconds|line|line" text, and
 * BuiltInScript expands the fixed scenes. In the built-in script each subtitle is shown for 2.5
 * seconds, and each scene ends with a 1.5-second empty pause that keeps the scene's caption.
 * SubtitleFromInputLine turns one "a|b" string into at most the lines it names, and both script
 * sources use it.
 */
#include "demo_script.h"

namespace {

constexpr int kLineMs = 2500;
constexpr int kScenePauseMs = 1500;

struct Scene {
  int chapter;
  const char* caption;
  // Subtitles of the scene, one per string; "|" separates the two lines of a long one.
  std::vector<const char*> subtitles;
};

// The same scenes as data/demo/demo.txt. "Yes." and "Follow me." come back in several scenes,
// each time meaning something else, so only the story context picks the right translation.
const std::vector<Scene>& Scenes() {
  // The scenes are built once, on the first call, and then shared by every later call.
  static const std::vector<Scene> scenes = {
      {1,
       "Chapter 1 - The gate",
       {"Halt! Who goes there?", "Just a traveller looking for the old mill.",
        "The mill? Nobody goes there after dark.", "Will you let me pass?", "Yes.", "Follow me.",
        "Thank you."}},
      {1,
       "Chapter 1 - The mill",
       {"Who is there? Come closer to the fire.", "Are you the miller?", "Yes.",
        "The key was under the old stone,|but the cellar door is still locked.", "Show me.",
        "Follow me."}},
      {2,
       "Chapter 2 - The cellar",
       {"How dark it is down here.", "Who let you in?", "The miller did.", "Yes.", "Follow me.",
        "Wait!"}},
      {2,
       "Chapter 2 - The river",
       {"The boat is ready.", "Are we leaving tonight?", "Yes.",
        "Get in and keep your head down,|they must not see us from the bank.", "Thank you."}},
  };
  return scenes;
}

}  // namespace

ScriptParseResult ParseScript(const QString& text) {
  ScriptParseResult result;
  const QStringList lines = text.split(u'\n');
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString line = lines[i].trimmed();
    // Blank lines and "#" comments produce no step but still count towards the line numbers given
    // in errors.
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    const qsizetype bar = line.indexOf(u'|');
    bool isNumber = false;
    // With no bar, left(-1) returns the whole line, so "2500" alone would read as a number; the
    // bar < 0 test is what refuses it.
    const int durationMs = line.left(bar).trimmed().toInt(&isNumber);
    if (bar < 0 || !isNumber || durationMs <= 0) {
      // Line numbers are 1-based over all lines of the text, and clearing the entries means a
      // result carries either steps or an error, never both.
      result.error =
          QStringLiteral("line %1: expected \"milliseconds|line one|line two\"").arg(i + 1);
      result.entries.clear();
      return result;
    }
    // "2500|" gives no lines and becomes a pause; "2500|a|b|c" gives three lines and is refused.
    const QStringList shown = SubtitleFromInputLine(line.mid(bar + 1));
    if (shown.size() > 2) {
      result.error = QStringLiteral("line %1: at most two subtitle lines").arg(i + 1);
      result.entries.clear();
      return result;
    }
    result.entries.push_back({durationMs, shown, {}});
  }
  // A text made only of comments and blank lines is also an error.
  if (result.entries.empty()) result.error = QStringLiteral("the script has no steps");
  return result;
}

QStringList SubtitleFromInputLine(const QString& line) {
  QStringList shown;
  // Only trailing empty parts are dropped: "a|" gives one line and "" gives none, while "|b" keeps
  // an empty first line above "b".
  for (const QString& part : line.split(u'|')) shown.append(part.trimmed());
  while (!shown.isEmpty() && shown.back().isEmpty()) shown.removeLast();
  return shown;
}

std::vector<ScriptEntry> BuiltInScript(int chapter) {
  std::vector<ScriptEntry> script;
  for (const Scene& scene : Scenes()) {
    // An unknown chapter matches no scene and yields an empty script, which the caller reports as
    // an error.
    if (chapter != 0 && scene.chapter != chapter) continue;
    const QString caption = QString::fromUtf8(scene.caption);
    for (const char* subtitle : scene.subtitles) {
      script.push_back({kLineMs, SubtitleFromInputLine(QString::fromUtf8(subtitle)), caption});
    }
    // The pause keeps the caption but clears the subtitle between scenes.
    script.push_back({kScenePauseMs, {}, caption});
  }
  return script;
}
