#pragma once

#include <QString>

class LanguageTable;
class TranslationFile;

// What a box says about the file's last failure: the engine's own message, except for a file
// deleted or replaced since it was opened, which the engine calls a read-only database, and a
// file another program holds locked, which the engine calls locked in English only.
QString DatabaseErrorText(const TranslationFile& file, const LanguageTable& texts);
