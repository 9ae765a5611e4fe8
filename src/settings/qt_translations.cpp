/*
 * Loads Qt's own qtbase translation for the language code from Qt's installed translations folder
 * and installs it application-wide; the returned object's lifetime controls the installation.
 */
#include "settings/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

std::unique_ptr<QTranslator> InstallQtTranslations(const QString& languageCode) {
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(QLocale(languageCode), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(translator.get())) {
    // A failed load or install both give null, and the unique_ptr deletes the translator.
    return nullptr;
  }
  return translator;
}
