#pragma once

#include <QString>
#include <memory>

class QTranslator;

// Qt's own texts (the buttons of message boxes, the file chooser) in the user's language, from
// the translations installed with Qt. Installed until the returned object is destroyed; null when
// Qt has no translation for the language.
std::unique_ptr<QTranslator> InstallQtTranslations(const QString& languageCode);
