#pragma once

#include <QString>
#include <optional>

#include "translation/translation_file.h"
#include "translation_source.h"

// Writes the whole source into a freshly created file in one batch: the information record, the
// configurations with their styles, the characters, and the categories in order with their lines
// at positions 0, 1, 2, ... Lines go through InsertLine, so their stored key drops the sentence
// ending.
bool WriteTranslationSource(TranslationFile& file, const TranslationSource& source, QString* error);

// Reads a file back into its source form: categories in rowid order, lines by position, each
// English text with its stored ending put back. Nullopt, with the reason, on a database error and
// on anything the text form cannot hold exactly (a line without category, nameless or twice-named
// rows, a negative chapter, not one information record...), since import would then build
// another file.
std::optional<TranslationSource> ReadTranslationSource(TranslationFile& file, QString* error);
