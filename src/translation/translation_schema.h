#pragma once

#include <QString>
#include <optional>

#include "translation/database.h"

// The tables of a translation file and the indexes the program adds to it.

// Creates the five tables and the one row of i inside one transaction.
bool CreateTranslationSchema(Database& database);

// SQLite reads the file lazily; touching the schema at once turns a foreign or damaged file into
// a failed open instead of a failure of every later statement.
bool SchemaReadable(Database& database, QString* error);

// Adds the indexes the lookup and the category listing need when the file lacks them and can be
// written now; the connection's own wait, `busyTimeoutMs`, is set again afterwards.
void AddIndexesIfMissing(Database& database, int busyTimeoutMs);

// Whether the file has the five tables of the schema. A check that cannot run says nothing against
// the file (true): its own statements will report.
bool HasSchemaTables(Database& database);

// The first column of the program's schema ("table.column") that the file lacks; nullopt when it
// has them all; "" with `error` set when the check itself failed.
std::optional<QString> MissingSchemaColumn(Database& database, QString* error);
