#pragma once

#include <QIODevice>
#include <QString>
#include <QTextStream>

// Each command returns the process exit code: 0 on success, 1 when the file cannot be used.

// Creates a translation file with the empty schema; fails when the file exists.
int RunNew(const QString& path, QTextStream& err);

// Prints the information record and how many lines, categories, characters and configurations
// the file holds.
int RunInfo(const QString& path, QTextStream& out, QTextStream& err);

// Replays recognised lines (one per input line) through one lookup that starts without context
// and prints, per line: shown text, TAB, uncertain flag, TAB, category, TAB, position.
int RunLookup(const QString& path, int chapter, QIODevice& in, QTextStream& out, QTextStream& err);
