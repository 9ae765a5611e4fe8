#pragma once

#include <QString>

#include "translation/database.h"

// The tables of a translation file and the indexes the program adds to it.

// Creates the five tables and the one row of i inside one transaction.
bool CreateTranslationSchema(Database& database);

// SQLite reads the file lazily; touching the schema at once turns a foreign or damaged file into
// a failed open instead of a failure of every later statement.
bool SchemaReadable(Database& database, QString* error);

// Adds the index the lookup needs when the file lacks it and can be written now; the
// connection's own wait, `busyTimeoutMs`, is set again afterwards.
void AddLookupIndexIfMissing(Database& database, int busyTimeoutMs);
