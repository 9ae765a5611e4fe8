/*
 * Tests the command-line parser in three ways. A table of argument lists is checked for the
 * action, run mode, data folder, live-start flag and part of any refusal reason. Parsed results
 * are passed through RestartArguments and parsed again from another working folder. The built
 * program is run as a child process with the display variables removed, and its exit code and
 * printed text are checked.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>

#include "platform/program_version.h"
#include "support/temp_work_dir.h"

namespace {

using Action = CommandLine::Action;

// Fields a case leaves out take their defaults, so startLive is expected false unless set. Help,
// version and refusals expect mode Player even when "editor" came first, so only a Run carries the
// mode that was typed.
TEST(CommandLine, ReadsModesOptionsAndRefusesWhatItDoesNotKnow) {
  // A relative folder is expected to be made absolute against the working folder at parse time
  // ("mine" becomes here + "/mine"), and "/srv/v/" is expected without its trailing slash.
  const QString here = QDir::currentPath();
  const struct {
    QStringList arguments;
    Action action;
    RunMode mode;
    QString dataDir;
    const char* problem;  // a part of the reason, for refusals
    bool startLive = false;
  } cases[] = {
      {{}, Action::Run, RunMode::Player, "", ""},
      {{"editor"}, Action::Run, RunMode::Editor, "", ""},
      {{"tuner", "--data-dir", "/srv/v"}, Action::Run, RunMode::Tuner, "/srv/v", ""},
      {{"--data-dir=/srv/v/", "editor"}, Action::Run, RunMode::Editor, "/srv/v", ""},
      {{"--data-dir", "mine"}, Action::Run, RunMode::Player, here + "/mine", ""},
      {{"--start"}, Action::Run, RunMode::Player, "", "", true},
      {{"editor", "--start"}, Action::Run, RunMode::Editor, "", "", true},
      {{"--help"}, Action::ShowHelp, RunMode::Player, "", ""},
      {{"editor", "-h"}, Action::ShowHelp, RunMode::Player, "", ""},
      {{"--version"}, Action::ShowVersion, RunMode::Player, "", ""},
      // The mode word is exact: a capital letter is a mistake, not the player.
      {{"Editor"}, Action::Refuse, RunMode::Player, "", "\"Editor\""},
      {{"--verbose"}, Action::Refuse, RunMode::Player, "", "\"--verbose\""},
      {{"editor", "tuner"}, Action::Refuse, RunMode::Player, "", "one run mode"},
      {{"--data-dir"}, Action::Refuse, RunMode::Player, "", "needs a folder"},
      {{"--data-dir="}, Action::Refuse, RunMode::Player, "", "needs a folder"},
      {{"--data-dir", "a", "--data-dir", "b"}, Action::Refuse, RunMode::Player, "", "once"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    // The program's name leads the list, as in a real argument vector, so each case lists only
    // what follows it.
    const CommandLine line = ParseCommandLine(QStringList{"varnolet"} + c.arguments);
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.mode, c.mode);
    EXPECT_EQ(line.dataDir, c.dataDir);
    EXPECT_EQ(line.startLive, c.startLive);
    EXPECT_TRUE(line.problem.contains(QString::fromUtf8(c.problem))) << line.problem.toStdString();
  }
}

// A restarted program must run in the same mode and folder, wherever it is started from.
TEST(CommandLine, RestartArgumentsGiveTheSameModeAndFolder) {
  const QStringList commandLines[] = {
      {}, {"editor"}, {"--data-dir", "/srv/v", "tuner"}, {"--data-dir=relative", "editor"}};
  for (const QStringList& arguments : commandLines) {
    SCOPED_TRACE(arguments.join(' ').toStdString());
    const CommandLine first = ParseCommandLine(QStringList{"varnolet"} + arguments);
    // Made between the two parses so that the second one runs from another working folder; a
    // relative folder left in the restart arguments would then resolve elsewhere.
    TempWorkDir elsewhere;
    const CommandLine again = ParseCommandLine(QStringList{"varnolet"} + RestartArguments(first));
    EXPECT_EQ(again.action, Action::Run);
    EXPECT_EQ(again.mode, first.mode);
    EXPECT_EQ(again.dataDir, first.dataDir);
  }
}

// The built program, run without any display.
TEST(CommandLine, TheProgramAnswersWithoutADisplay) {
  const struct {
    QStringList arguments;
    int exitCode;
    // Each expected part must occur somewhere in standard output; version output is expected as
    // the name, the version and a newline.
    QStringList out;  // parts of what it prints
    QString err;
  } cases[] = {
      {{"--help"}, 0, {"  editor ", "  tuner ", "--data-dir DIR", "~/.local/share/varnolet"}, ""},
      {{"--version"}, 0, {QString("varnolet %1\n").arg(kProgramVersion)}, ""},
      {{"--frobnicate"}, 2, {}, "varnolet: unknown argument \"--frobnicate\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With no display variables left, help, version and refusals must be answered without a window
    // system.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
      environment.remove(name);
    }
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(RunDir() + "/varnolet", c.arguments);
    // Waits up to ten seconds, so a program that hangs fails this case instead of blocking the
    // suite.
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), c.exitCode);
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    const QString err = QString::fromUtf8(program.readAllStandardError());
    for (const QString& part : c.out) EXPECT_TRUE(out.contains(part)) << part.toStdString();
    EXPECT_TRUE(err.contains(c.err)) << err.toStdString();
  }
}

}  // namespace
