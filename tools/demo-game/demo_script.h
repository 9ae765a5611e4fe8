#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// One step of a subtitle script: up to two subtitle lines shown for a time (none = a pause).
struct ScriptEntry {
  int durationMs = 0;
  QStringList lines;
  QString caption;  // where in the story the step is, shown small in a corner; may be empty
  friend bool operator==(const ScriptEntry&, const ScriptEntry&) = default;
};

struct ScriptParseResult {
  std::vector<ScriptEntry> entries;
  QString error;  // names the line; empty on success
};

// A script text: one step per line, "milliseconds|line one|optional line two". Empty lines and
// lines starting with "#" are skipped. A script without steps is an error.
ScriptParseResult ParseScript(const QString& text);

// The subtitle an input line asks for: "line one|line two" shows two lines, an empty line none.
QStringList SubtitleFromInputLine(const QString& line);

// The scenes of the demo translation, in story order; chapter 0 plays every chapter.
std::vector<ScriptEntry> BuiltInScript(int chapter);
