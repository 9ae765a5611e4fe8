#pragma once

#include <QString>

class LanguageTable;
class TranslationFile;

// What a box says about the file's last failure: the engine's own message, except for a file
// deleted or replaced since it was opened, which the engine calls a read-only database.
QString DatabaseErrorText(const TranslationFile& file, const LanguageTable& texts);
