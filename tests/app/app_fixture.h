#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app/application.h"
#include "capture/ocr_engine.h"
#include "platform/monitor_list.h"
#include "platform/screen_source.h"
#include "support/new_translation_file.h"
#include "support/scripted_ocr.h"
#include "support/switchable_screen.h"
#include "support/temp_work_dir.h"
#include "support/test_doubles.h"
#include "translation/translation_file.h"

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
        mode, PlatformServices{dialogs, clock, monitors, screen, [this](const QString&) {
                                 return std::make_unique<ScriptedOcr>(ocrScript);
                               }});
    startStatus = app->Start();
    return *app;
  }

  TempWorkDir workDir;
  RecordingDialogs dialogs;
  ManualClock clock;
  FixedMonitorList monitors{{{0, 0, 1920, 1080}, {1920, 0, 2560, 1440}}};
  SwitchableScreen screen{QImage(3840, 1440, QImage::Format_RGB32)};
  // What the OCR engine reads, in order; nothing once it runs out.
  std::deque<QString> ocrScript;
  std::unique_ptr<Application> app;
  int startStatus = -1;
};
