/*
 * Runs the varnolet-tr command-line tool as a child process against files in a temporary working
 * folder. Each test checks the tool's exit code, standard output and standard error. RunTool
 * writes the given bytes to the tool's input and closes it, so lookup reads until end of input. A
 * tool that fails to start or crashes shows exit code -1. Every test starts with tr/story.tr built
 * from StoryFile.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include "support/temp_work_dir.h"
#include "support/translation_bytes.h"
#include "translation/translation_fixture.h"

namespace {

struct ToolRun {
  int exitCode = -1;
  QString out, err;
};

ToolRun RunTool(const QStringList& arguments, const QByteArray& input = {}) {
  QProcess process;
  process.start(RunDir() + "/varnolet-tr", arguments);
  // A tool that does not start leaves the defaults: exit code -1 and empty output.
  if (!process.waitForStarted()) return {};
  process.write(input);
  // Closing the channel ends the tool's input, so a lookup reading to end of input can finish.
  process.closeWriteChannel();
  // Waits at most Qt's default of 30 seconds.
  process.waitForFinished();
  // A crash gives -1 instead of whatever exitCode() would report.
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          QString::fromUtf8(process.readAllStandardOutput()),
          QString::fromUtf8(process.readAllStandardError())};
}

class VarnoletTrTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(BuildTranslationFile("story", StoryFile())); }
  TempWorkDir dir_;
};

TEST_F(VarnoletTrTest, LookupReplaysATranscriptThroughOneContext) {
  // After each line the output gives the uncertain flag, the current category, the last position
  // and the rule that found the line. An empty line prints an empty result and keeps the context.
  // "Yes.\r\n" loses its CR and picks the "Yes." at position 20, after the last position 7, rather
  // than the one at 5.
  const ToolRun run = RunTool({"lookup", "tr/story.tr", "--chapter", "1"},
                              "Come here.\nWhere is it?\n\nYes.\r\nHello\nNothing like it\n");
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(run.out,
            "Jana: Pojď sem.\t0\t2\t3\texact\n"
            "Kde to je?\t0\t1\t7\texact\n"
            "\t0\t1\t7\t-\n"
            "Jana: Ano (20)\t0\t1\t20\texact\n"
            "Petr: Ahoj\t0\t0\t20\texact\n"
            "\t0\t0\t20\t-\n");
  EXPECT_EQ(run.err, "");
}

// A misread line is found by tolerant matching unless it is turned off, and the output says so.
TEST_F(VarnoletTrTest, LookupSaysWhichRuleFoundEachLine) {
  // "ls" stands for "is". Tolerant matching finds the line and sets the uncertain flag to 1. With
  // --tolerant 0 nothing is found and the context stays 0 0 0.
  const QByteArray transcript = "Where ls it?\nCome here.\n";
  EXPECT_EQ(RunTool({"lookup", "tr/story.tr", "--chapter", "1"}, transcript).out,
            "Kde to je?\t1\t1\t7\ttolerant\n"
            "Jana: Pojď sem.\t0\t2\t3\texact\n");
  EXPECT_EQ(RunTool({"lookup", "tr/story.tr", "--chapter", "1", "--tolerant", "0"}, transcript).out,
            "\t0\t0\t0\t-\n"
            "Jana: Pojď sem.\t0\t2\t3\texact\n");
}

TEST_F(VarnoletTrTest, LookupReportsDatabaseErrorsGoesOnAndFails) {
  ASSERT_TRUE(BuildTranslationFile("broken", {}));
  // Without table ca every lookup fails, yet the tool prints one empty result per input line and
  // only the exit code shows the failure.
  ASSERT_TRUE(TranslationFile::Open("tr/broken.tr", nullptr)->database().Exec("DROP TABLE ca"));
  const ToolRun run = RunTool({"lookup", "tr/broken.tr", "--chapter", "1"}, "Yes.\nNo.\n");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "\t0\t0\t0\t-\n\t0\t0\t0\t-\n");
  EXPECT_TRUE(run.err.contains("varnolet-tr: cannot read tr/broken.tr: no such table: ca"))
      << run.err.toStdString();
}

TEST_F(VarnoletTrTest, LookupWarnsOfAChapterTheFileLacks) {
  // A chapter the file lacks gives only a warning. The exit code stays 0, and "Hello", whose
  // category is in chapter 0, is still found.
  const ToolRun run = RunTool({"lookup", "tr/story.tr", "--chapter", "7"}, "Hello\n");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "Petr: Ahoj\t0\t0\t0\texact\n");
  EXPECT_TRUE(run.err.startsWith("varnolet-tr: warning: tr/story.tr has no chapter 7"))
      << run.err.toStdString();
  EXPECT_EQ(RunTool({"lookup", "tr/story.tr", "--chapter", "1"}, "Hello\n").err, "");
}

// Commands that only read must not change the file, not even by adding the lookup index, nor
// leave the side files of a WAL-mode file beside it.
TEST_F(VarnoletTrTest, ReadingCommandsLeaveTheFileAsItIs) {
  // Each journal mode gets its own folder. The temporary TranslationFile is destroyed at the end
  // of its statement, so its connection has closed before the snapshot, which must then hold only
  // the file.
  for (const char* journalMode : {"DELETE", "WAL"}) {
    TempWorkDir work;
    ASSERT_TRUE(TranslationFile::Create("tr/plain.tr", nullptr));
    ASSERT_TRUE(TranslationFile::Open("tr/plain.tr", nullptr)
                    ->database()
                    .Exec(QStringLiteral("PRAGMA journal_mode = %1").arg(journalMode)));
    const auto before = FolderContent("tr");
    ASSERT_EQ(before.size(), 1u) << journalMode;
    for (const QStringList& arguments :
         {QStringList{"info", "tr/plain.tr"}, QStringList{"export", "tr/plain.tr"},
          QStringList{"lookup", "tr/plain.tr", "--chapter", "0"}}) {
      const ToolRun run = RunTool(arguments, "Yes.\n");
      EXPECT_EQ(run.exitCode, 0) << arguments.join(' ').toStdString() << run.err.toStdString();
      EXPECT_EQ(FolderContent("tr"), before)
          << journalMode << " " << arguments.join(' ').toStdString();
    }
  }
}

TEST_F(VarnoletTrTest, EveryFailureSaysWhatFailedWithTheToolsName) {
  // Missing files, "new" over an existing file, a missing import text and an unknown name for
  // "use"; "new" says "exists already" instead of "cannot".
  const QStringList failing[] = {
      {"info", "tr/missing.tr"},
      {"export", "tr/missing.tr"},
      {"lookup", "tr/missing.tr", "--chapter", "1"},
      {"new", "tr/story.tr"},
      {"import", "tr/story.tr", "missing.txt"},
      {"use", "missing"},
  };
  for (const QStringList& arguments : failing) {
    const ToolRun run = RunTool(arguments);
    EXPECT_EQ(run.exitCode, 1) << arguments.join(' ').toStdString();
    EXPECT_TRUE(run.err.startsWith("varnolet-tr: cannot ") || run.err.contains("exists already"))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.startsWith("varnolet-tr: ")) << run.err.toStdString();
  }
}

TEST_F(VarnoletTrTest, NewAndInfo) {
  EXPECT_EQ(RunTool({"new", "tr/fresh.tr"}).exitCode, 0);
  // The second "new" refuses and names the file, and the existing file still opens.
  const ToolRun again = RunTool({"new", "tr/fresh.tr"});
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_TRUE(again.err.contains("tr/fresh.tr")) << again.err.toStdString();
  EXPECT_TRUE(TranslationFile::Open("tr/fresh.tr", nullptr));

  const ToolRun info = RunTool({"info", "tr/story.tr"});
  EXPECT_EQ(info.exitCode, 0) << info.err.toStdString();
  for (const char* expected :
       {"title: \n", "lines: 17\n", "categories: 5\n", "characters: 2\n", "configurations: 0\n"}) {
    EXPECT_TRUE(info.out.contains(expected))
        << expected << " missing in " << info.out.toStdString();
  }

  const ToolRun missing = RunTool({"info", "tr/missing.tr"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_TRUE(missing.err.contains("tr/missing.tr")) << missing.err.toStdString();
  // info on a missing file must not create it.
  EXPECT_FALSE(QFile::exists("tr/missing.tr"));
}

TEST_F(VarnoletTrTest, BadArgumentsShowUsage) {
  // Cases: no command, no file, an unknown command, lookup without a chapter, non-numeric chapter
  // or tolerant values, and options or extra arguments that info does not take.
  const QStringList badArguments[] = {
      {},
      {"new"},
      {"frob", "tr/story.tr"},
      {"lookup", "tr/story.tr"},
      {"lookup", "tr/story.tr", "--chapter", "one"},
      {"info", "tr/story.tr", "--chapter", "1"},
      {"info", "tr/story.tr", "extra"},
      {"info", "tr/story.tr", "--colour"},
      {"lookup", "tr/story.tr", "--chapter", "1", "--tolerant", "yes"},
      {"info", "tr/story.tr", "--tolerant", "1"},
  };
  for (const QStringList& arguments : badArguments) {
    const ToolRun run = RunTool(arguments);
    EXPECT_NE(run.exitCode, 0) << arguments.join(' ').toStdString();
    EXPECT_TRUE(run.err.contains("Usage:")) << arguments.join(' ').toStdString();
  }
}

}  // namespace
