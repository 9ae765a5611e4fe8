#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app/application.h"
#include "capture/ocr_engine.h"
#include "platform/monitor_list.h"
#include "platform/screen_source.h"
#include "support/new_translation_file.h"
#include "support/temp_work_dir.h"
#include "support/test_doubles.h"
#include "translation/translation_file.h"

// An OCR engine that never reads anything: start-up tests do not capture.
class SilentOcr : public OcrEngine {
 public:
  QString ReadLine(int) override { return {}; }
};

// A working folder with translation files, and an Application over doubles at every seam.
class AppTest : public ::testing::Test {
 protected:
  // A translation file with the five tables; `setUp` fills it.
  void MakeTranslation(const QString& name,
                       const std::function<void(TranslationFile&)>& setUp = {}) {
    auto file = NewTranslationFile(TranslationFile::PathFor(name));
    ASSERT_TRUE(file);
    if (setUp) setUp(*file);
  }

  Application& StartApp(RunMode mode = RunMode::Player) {
    app = std::make_unique<Application>(
        mode, PlatformServices{dialogs, clock, monitors, screen,
                               [](const QString&) { return std::make_unique<SilentOcr>(); }});
    startStatus = app->Start();
    return *app;
  }

  TempWorkDir workDir;
  RecordingDialogs dialogs;
  ManualClock clock;
  FixedMonitorList monitors{{{0, 0, 1920, 1080}, {1920, 0, 2560, 1440}}};
  ImageScreenSource screen{QImage(3840, 1440, QImage::Format_RGB32)};
  std::unique_ptr<Application> app;
  int startStatus = -1;
};
