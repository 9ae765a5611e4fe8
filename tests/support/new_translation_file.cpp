/*
 * Gives tests two helpers. Config1080 returns a fixed capture configuration, and
 * NewTranslationFile creates a translation file and opens it, reporting either failure to gtest.
 */
#include "support/new_translation_file.h"

#include <gtest/gtest.h>

CaptureConfig Config1080(int overlayTop) {
  CaptureConfig config;
  config.bandTop = 900;
  config.secondLineOffset = 31;
  config.lineHeight = 31;
  config.monitorWidth = 1920;
  config.monitorHeight = 1080;
  config.overlayTop = overlayTop;
  config.bandWidth = 800;
  // The two-line height is twice lineHeight, and the second line starts one lineHeight below the
  // first.
  config.twoLineHeight = 62;
  config.scanRow1 = 12;
  config.scanRow2 = 15;
  config.scanRow3 = 18;
  return config;
}

std::unique_ptr<TranslationFile> NewTranslationFile(const QString& path) {
  QString error;
  if (!TranslationFile::Create(path, &error)) {
    ADD_FAILURE() << "cannot create " << path.toStdString() << ": " << error.toStdString();
    return nullptr;
  }
  auto file = TranslationFile::Open(path, &error);
  // ADD_FAILURE does not stop the test, so the caller gets null and must check it.
  if (!file) ADD_FAILURE() << "cannot open " << path.toStdString() << ": " << error.toStdString();
  return file;
}
