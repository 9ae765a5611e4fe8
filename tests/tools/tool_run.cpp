/*
 * Runs the export and import commands in-process and captures their exit code and printed text in
 * a ToolRun for the tests to inspect.
 */
#include "tool_run.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTextStream>

#include "commands.h"

ToolRun Export(const QString& path) {
  ToolRun run;
  QTextStream out(&run.out);
  QTextStream err(&run.err);
  run.exitCode = RunExport(path, out, err);
  return run;
}

ToolRun Import(const QString& path, const QByteArray& source) {
  QFile file("source.txt");
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(source);
  // Closing flushes the written bytes before RunImport reads source.txt.
  file.close();
  ToolRun run;
  QTextStream err(&run.err);
  run.exitCode = RunImport(path, "source.txt", err);
  return run;
}
