#pragma once

#include <QString>
#include <QStringList>

#include "app/run_mode.h"

// What the program was asked to do on its command line.
struct CommandLine {
  enum class Action { Run, ShowHelp, ShowVersion, Refuse };
  Action action = Action::Run;
  RunMode mode = RunMode::Player;
  // The working folder given with --data-dir, as an absolute path; empty when the program
  // chooses it.
  QString dataDir;
  // --start: live translation starts as soon as the control window is up.
  bool startLive = false;
  // Why the command line was refused.
  QString problem;
};

// Reads the program's arguments (the first one is the program file). The run mode is the word
// "editor" or "tuner", compared exactly; an argument the program does not know is refused, so
// that a mistyped mode never starts the player unnoticed.
CommandLine ParseCommandLine(const QStringList& arguments);

// What --help and --version print.
QString HelpText();
QString VersionText();

// The arguments that start the program again in the same run mode and, when its working folder
// was given with --data-dir, in that folder.
QStringList RestartArguments(const CommandLine& commandLine);
