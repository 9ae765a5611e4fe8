/*
 * Turns the program's arguments into a CommandLine and back again. ParseCommandLine walks the
 * arguments once, after the program file, and returns early for help, version or the first
 * problem, so later arguments are never looked at. RestartArguments rebuilds the mode word and
 * working folder from a parsed CommandLine, using the same kModeWords table so that both
 * directions name the modes alike.
 */
#include "app/command_line.h"

#include <QDir>

#include "platform/program_version.h"

namespace {

constexpr char kDataDirOption[] = "--data-dir";

struct ModeWord {
  const char* word;
  RunMode mode;
};
// Player has no word: it is the mode when none is given, and RestartArguments writes nothing for
// it.
constexpr ModeWord kModeWords[] = {{"editor", RunMode::Editor}, {"tuner", RunMode::Tuner}};

CommandLine WithAction(CommandLine::Action action) {
  CommandLine result;
  result.action = action;
  return result;
}

CommandLine Refused(const QString& problem) {
  CommandLine refused = WithAction(CommandLine::Action::Refuse);
  refused.problem = problem;
  return refused;
}

// Null when the argument is no mode word; the comparison is exact and case-sensitive, so "Editor"
// falls through to the unknown-argument refusal.
const ModeWord* FindModeWord(const QString& argument) {
  for (const ModeWord& entry : kModeWords) {
    if (argument == QLatin1String(entry.word)) return &entry;
  }
  return nullptr;
}

}  // namespace

CommandLine ParseCommandLine(const QStringList& arguments) {
  CommandLine result;
  bool modeGiven = false;
  for (int i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments.at(i);
    // Help and version win over what was parsed before them, but an earlier refused argument has
    // already returned: "foo --help" is refused, while "--help foo" shows help.
    if (argument == "--help" || argument == "-h") return WithAction(CommandLine::Action::ShowHelp);
    if (argument == "--version") return WithAction(CommandLine::Action::ShowVersion);
    if (argument == "--start") {
      result.startLive = true;
      continue;
    }
    if (const ModeWord* mode = FindModeWord(argument)) {
      // A second mode word is refused even when it repeats the first, as in "editor editor".
      if (modeGiven) return Refused("only one run mode can be given");
      result.mode = mode->mode;
      modeGiven = true;
      continue;
    }
    QString folder;
    // The separate form takes the next argument as it stands; a bare --data-dir as the last
    // argument, like "--data-dir=", leaves folder empty and is refused below.
    if (argument == kDataDirOption && i + 1 < arguments.size()) {
      folder = arguments.at(++i);
    } else if (argument.startsWith(kDataDirOption + QStringLiteral("="))) {
      // section from index 1 runs to the end, so later '=' signs stay in the folder:
      // "--data-dir=a=b" gives "a=b".
      folder = argument.section('=', 1);
    } else if (argument != kDataDirOption) {
      return Refused(QStringLiteral("unknown argument \"%1\"").arg(argument));
    }
    if (folder.isEmpty()) return Refused("--data-dir needs a folder");
    if (!result.dataDir.isEmpty()) return Refused("--data-dir can be given once");
    // A relative folder is resolved against the current folder at parse time, so the stored path
    // no longer depends on it: "../x" read in /home/u/bin becomes /home/u/x.
    result.dataDir = QDir::cleanPath(QDir(folder).absolutePath());
  }
  return result;
}

QString HelpText() {
  return QStringLiteral(
      "Usage: varnolet [editor | tuner] [--start] [--data-dir DIR]\n"
      "Translates the English subtitles of a running game in real time and shows the\n"
      "translation over the game.\n"
      "\n"
      "Run modes:\n"
      "  (none)          the player: choose the translation, configuration, monitor and\n"
      "                  chapter in the control window and press Start\n"
      "  editor          the authoring tool for translation files\n"
      "  tuner           the live calibration of the band where a game draws its subtitles\n"
      "\n"
      "Options:\n"
      "  --start         start live translation as soon as the control window is up, with\n"
      "                  the configuration, monitor and chapter chosen last (the setting\n"
      "                  start_on_launch = 1 does the same at every start)\n"
      "  --data-dir DIR  work in DIR: its data/ (settings, program files) and tr/\n"
      "                  (translation files); what is missing there is created and copied in\n"
      "  -h, --help      show this help and exit\n"
      "  --version       show the version and exit\n"
      "\n"
      "Without --data-dir an installed program works in $XDG_DATA_HOME/varnolet\n"
      "(~/.local/share/varnolet), made and filled at its first start. A program that is not\n"
      "installed works in the current folder when it holds data/ and tr/, else in its own\n"
      "folder (a portable copy).\n");
}

QString VersionText() { return QStringLiteral("varnolet %1\n").arg(kProgramVersion); }

QStringList RestartArguments(const CommandLine& commandLine) {
  QStringList arguments;
  // startLive is not passed on, so a restart starts live translation only through the setting.
  for (const ModeWord& entry : kModeWords) {
    if (entry.mode == commandLine.mode) arguments << QLatin1String(entry.word);
  }
  if (!commandLine.dataDir.isEmpty()) arguments << kDataDirOption << commandLine.dataDir;
  return arguments;
}
