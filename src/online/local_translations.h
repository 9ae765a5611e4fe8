#pragma once

#include <QString>
#include <vector>

#include "online/repository_list.h"

struct LocalTranslation {
  TranslationRow row;
  // The database's message when the information record could not be read; the row then shows
  // "error: " and the file name.
  QString error;
};

// The translation files in `folder` ("*.tr", larger than 0 bytes, that open as databases) with
// their information records, by file name. The files are only read.
std::vector<LocalTranslation> ListLocalTranslations(const QString& folder = QStringLiteral("tr"));
