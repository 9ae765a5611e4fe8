#pragma once

#include <gtest/gtest.h>

#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <vector>

#include "app/application.h"
#include "app/control_window.h"
#include "capture/ocr_engine.h"
#include "editor/editor.h"
#include "editor/editor_window.h"
#include "platform/monitor_list.h"
#include "platform/screen_source.h"
#include "support/new_translation_file.h"
#include "support/scripted_ocr.h"
#include "support/switchable_screen.h"
#include "support/temp_work_dir.h"
#include "support/test_doubles.h"
#include "translation/translation_file.h"

// A text the game shows, centred in its box of the desktop.
struct DesktopText {
  QRect box;
  QString text;
};

// A black desktop as large as both monitors of AppTest, with each text in white 16-pixel type.
inline QImage DesktopWithTexts(const std::vector<DesktopText>& texts) {
  QImage desktop(3840, 1440, QImage::Format_RGB32);
  desktop.fill(Qt::black);
  QPainter painter(&desktop);
  painter.setPen(Qt::white);
  QFont font("DejaVu Sans");
  font.setPixelSize(16);
  painter.setFont(font);
  for (const DesktopText& shown : texts) painter.drawText(shown.box, Qt::AlignCenter, shown.text);
  return desktop;
}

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

  Application& StartApp(RunMode mode = RunMode::Player, bool startLive = false) {
    app = std::make_unique<Application>(
        mode, PlatformServices{dialogs, clock, monitors, screen,
                               [this](const QString&) {
                                 auto engine = std::make_unique<ScriptedOcr>(ocrScript);
                                 ocr = engine.get();
                                 return engine;
                               },
                               {}, makeShortcuts});
    startStatus = app->Start(startLive);
    return *app;
  }

  // Opens what the mode's windows open with a click: the About windows and the repository
  // browser, and in the editor the debug and translation settings windows.
  void OpenFurtherWindows(RunMode mode) {
    QTest::mouseClick(app->controlWindow()->findChild<QPushButton*>("aboutButton"), Qt::LeftButton);
    QTest::mouseClick(app->controlWindow()->findChild<QPushButton*>("translationAboutButton"),
                      Qt::LeftButton);
    QTest::mouseClick(app->controlWindow()->findChild<QPushButton*>("repositoryButton"),
                      Qt::LeftButton);
    if (mode == RunMode::Editor) {
      QTest::mouseClick(app->editor()->window().debugButton(), Qt::LeftButton);
      QTest::mouseClick(app->editor()->window().settingsButton(), Qt::LeftButton);
    }
  }

  TempWorkDir workDir;
  RecordingDialogs dialogs;
  ManualClock clock;
  FixedMonitorList monitors{{{0, 0, 1920, 1080}, {1920, 0, 2560, 1440}}};
  SwitchableScreen screen{QImage(3840, 1440, QImage::Format_RGB32)};
  // What the OCR engine reads, in order; nothing once it runs out.
  std::deque<QString> ocrScript;
  ScriptedOcr* ocr = nullptr;  // the engine the application made
  // The desktop's global shortcuts; none unless a test sets it.
  std::function<std::unique_ptr<GlobalShortcuts>()> makeShortcuts;
  std::unique_ptr<Application> app;
  int startStatus = -1;
};
