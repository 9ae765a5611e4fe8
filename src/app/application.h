#pragma once

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "app/run_mode.h"
#include "info/translation_settings_window.h"
#include "platform/monitor_list.h"
#include "settings/language_table.h"
#include "settings/settings.h"
#include "settings/settings_store.h"

class CaptureConfigs;
class Clock;
class ControlWindow;
class DeeplRequest;
class Dialogs;
class Editor;
class GlobalKeys;
class GlobalShortcuts;
class IdleOverlayKeeper;
class LiveTranslation;
class Lookup;
class OcrEngine;
class OverlayWindow;
class RepositoryBrowser;
class ScreenSource;
class ScanRecording;
class ScanView;
class SubtitleRenderer;
class TranslationFile;
class TunerMode;
class QTranslator;
class QWidget;

// The platform services the application runs on; tests put doubles in at these seams.
struct PlatformServices {
  Dialogs& dialogs;
  const Clock& clock;
  const MonitorList& monitorList;
  // The screen copy.
  ScreenSource& screen;
  // Makes the OCR engine the `ocr_engine` setting names, once the settings are read.
  std::function<std::unique_ptr<OcrEngine>(const QString& setting)> makeOcrEngine;
  // Makes the capture the `capture` setting names, aimed at the point `aim` gives; null (and an
  // unset function) keeps the screen copy.
  std::function<std::unique_ptr<ScreenSource>(const QString& setting, std::function<QPoint()> aim)>
      makeCapture = {};
  // Makes the desktop's global shortcuts; null (and an unset function) means the desktop has none.
  std::function<std::unique_ptr<GlobalShortcuts>()> makeShortcuts = {};
};

// Creates every owner of program state once, starts up in the order the program needs, wires
// the windows together and runs the one end sequence.
class Application : public QObject {
  Q_OBJECT

 public:
  static constexpr char kIdlePicturePath[] = "data/bg.bmp";

  Application(RunMode mode, const PlatformServices& services);
  ~Application() override;

  // Runs the start-up. On a fatal error the box has been shown and the exit status to end the
  // process with is returned; 0 means the program runs, unless an end was asked for meanwhile
  // (endRequested()). With `startLive` (or the setting start_on_launch), live translation starts
  // as soon as the windows are up.
  int Start(bool startLive = false);

  // Exit status of an end that had to leave unsaved work behind (named on standard error).
  static constexpr int kUnsavedWorkStatus = 3;

  // The user closed the control or the editor window: ends unless the user chooses to stay
  // for the loaded line's unsaved edits or a changed line order that cannot be stored.
  void EndAsked();
  // Hides the windows, stops the capture and leaves every event loop with `status`, also when
  // called from inside a message box. Nothing waits for a click: a changed line order is stored
  // once, and when that fails standard error says so and the status becomes kUnsavedWorkStatus. The
  // objects are released only when the application is destroyed, after the outer loop has returned,
  // since callers further up the stack may still use them.
  void End(int status = 0);
  bool endRequested() const { return ending_; }
  int exitStatus() const { return exitStatus_; }

  // Writes the settings, starts this program again with the same run mode, detached, and ends
  // this process; the new process opens the translation the settings name. When the new process
  // cannot be started, an error box says so, this one keeps running and false is returned.
  bool RestartProgram();

  RunMode mode() const { return mode_; }
  const Settings& settings() const { return settings_; }
  const LanguageTable& texts() const { return texts_; }
  ControlWindow* controlWindow() const { return controlWindow_.get(); }
  Editor* editor() const { return editor_.get(); }
  OverlayWindow* overlay() const { return overlay_.get(); }
  LiveTranslation* live() const { return live_.get(); }
  TunerMode* tuner() const { return tuner_.get(); }
  ScanRecording* scan() const { return scan_.get(); }
  TranslationFile* translationFile() const { return file_.get(); }
  // What the capture reads through: the screen copy or the game's window.
  ScreenSource& capture() const { return capture_ ? *capture_ : services_.screen; }
  // Null until the repository browser is first opened.
  RepositoryBrowser* repositoryBrowser() const { return repository_.get(); }

  // Opens the translation settings window over `owner`, or raises the one already open.
  TranslationSettingsWindow* OpenTranslationSettings(QWidget* owner);
  TranslationSettingsWindow* translationSettings() const { return settingsWindow_; }

 private:
  bool OpenTranslation();
  // Null, with the reason in *error, when the file cannot be opened or is no translation.
  std::unique_ptr<TranslationFile> OpenTranslationNamed(const QString& name, QString* error) const;
  void BuildEditor();
  void BuildScanRecording();
  void BuildControlWindow();
  void PlaceControlWindowBeside(QWidget& window, int width, const QWidget* coverable);
  void ListConfigs();
  void ActivateConfig();
  void ListMonitors();
  void ListChapters();
  void TakeGlobalKeys();
  void LoadAssets();
  void PlaceOverlay();
  void StoreSettings();
  void ShowAbout();
  void ShowTranslationAbout();
  void OpenRepositoryBrowser();
  QImage LoadIdlePicture() const;

  RunMode mode_;
  PlatformServices services_;
  SettingsStore settingsStore_;
  Settings settings_;
  LanguageTable texts_;
  std::unique_ptr<QTranslator> qtTexts_;
  std::unique_ptr<TranslationFile> file_;
  // Declared before live_, so it outlives the capture cycle whose job reads through it.
  std::unique_ptr<OcrEngine> ocr_;
  // Null while the screen copy is used. Declared before live_, whose cycle grabs through it.
  std::unique_ptr<ScreenSource> capture_;
  std::unique_ptr<CaptureConfigs> configs_;
  std::unique_ptr<Lookup> lookup_;
  std::unique_ptr<SubtitleRenderer> renderer_;
  std::unique_ptr<Editor> editor_;
  std::unique_ptr<ControlWindow> controlWindow_;
  std::unique_ptr<OverlayWindow> overlay_;
  // How far the band followed a windowed game's window; the overlay moves with it.
  QPoint bandShift_;
  // The desktop's scale for its programs, which the overlay follows.
  double overlayScale_ = 1;
  std::unique_ptr<LiveTranslation> live_;
  // Presses of global keys reach live_ and the control window: declared after them.
  std::unique_ptr<GlobalShortcuts> shortcuts_;
  std::unique_ptr<GlobalKeys> globalKeys_;
  // Asks live_ for the band: goes first.
  std::unique_ptr<IdleOverlayKeeper> idleOverlay_;
  // Reads its band through live_ and shows what live_'s cycle reports: declared after it.
  std::unique_ptr<TunerMode> tuner_;
  std::unique_ptr<ScanRecording> scan_;
  std::unique_ptr<ScanView> scanView_;
  std::vector<Monitor> monitors_;
  TranslationSettingsState settingsState_;
  // One window each; a second click brings the open one to the front.
  QPointer<QWidget> aboutWindow_;
  QPointer<QWidget> translationAboutWindow_;
  QPointer<TranslationSettingsWindow> settingsWindow_;
  std::unique_ptr<RepositoryBrowser> repository_;
  std::unique_ptr<DeeplRequest> deepl_;
  bool ending_ = false;
  int exitStatus_ = 0;
};
