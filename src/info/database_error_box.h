#pragma once

#include <QString>

class Dialogs;
class LanguageTable;
class TranslationFile;

// The one box for a failure of the translation file: the error title and `reason`.
void ReportDatabaseError(Dialogs& dialogs, const LanguageTable& texts, const QString& reason);
// The same box for the file's last failed statement (DatabaseErrorText).
void ReportDatabaseError(Dialogs& dialogs, const LanguageTable& texts, const TranslationFile& file);
