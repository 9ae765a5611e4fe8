#include "support/new_translation_file.h"

#include <gtest/gtest.h>

CaptureConfig Config1080(int overlayTop) {
  CaptureConfig config;
  config.t1y = 900;
  config.t2i = 31;
  config.th = 31;
  config.w = 1920;
  config.h = 1080;
  config.p = overlayTop;
  config.twi = 800;
  config.the = 62;
  config.rl1 = 12;
  config.rl2 = 15;
  config.rl3 = 18;
  return config;
}

std::unique_ptr<TranslationFile> NewTranslationFile(const QString& path) {
  QString error;
  if (!TranslationFile::Create(path, &error)) {
    ADD_FAILURE() << "cannot create " << path.toStdString() << ": " << error.toStdString();
    return nullptr;
  }
  auto file = TranslationFile::Open(path, &error);
  if (!file) ADD_FAILURE() << "cannot open " << path.toStdString() << ": " << error.toStdString();
  return file;
}
