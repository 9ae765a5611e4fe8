#pragma once

#include <QIODevice>
#include <QString>
#include <QTextStream>
#include <optional>

// Each command returns the process exit code: 0 on success, 1 when the file cannot be used.

// Creates a translation file with the empty schema; fails when the file exists.
int RunNew(const QString& path, QTextStream& err);

// Prints the information record and how many lines, categories, characters and configurations
// the file holds.
int RunInfo(const QString& path, QTextStream& out, QTextStream& err);

// Replays recognised lines (one per input line) through one lookup that starts without context
// and prints, per line: shown text, TAB, uncertain flag, TAB, category, TAB, position, TAB, the
// rule that found the line ("exact", "tolerant" or "-" for none). `tolerant` turns on tolerant
// matching as the player's setting does. Fails when a query failed; warns when the file has no
// such chapter.
int RunLookup(const QString& path, int chapter, bool tolerant, QIODevice& in, QTextStream& out,
              QTextStream& err);

// Builds a translation file from its readable text form (see translation_source.h); fails when
// the file exists or the text is malformed, and never leaves a half-built file behind. Lines the
// lookup cannot tell apart are imported with a warning on `err`.
int RunImport(const QString& path, const QString& sourcePath, QTextStream& err);

// Prints the file in the readable text form that import reads.
int RunExport(const QString& path, QTextStream& out, QTextStream& err);

// Makes "tr/NAME.tr" the current translation in "data/settings.txt" (run in the runnable
// folder), optionally choosing a configuration by name and a chapter; other keys stay as they
// are.
int RunUse(const QString& name, const std::optional<QString>& configName,
           const std::optional<int>& chapter, QTextStream& err);
