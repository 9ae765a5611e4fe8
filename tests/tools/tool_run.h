#pragma once

#include <QByteArray>
#include <QString>

// What one varnolet-tr command printed and returned.
struct ToolRun {
  int exitCode = 0;
  QString out, err;
};

// Runs the export command on `path`.
ToolRun Export(const QString& path);
// Writes `source` to source.txt in the working folder and imports it into `path`.
ToolRun Import(const QString& path, const QByteArray& source);
