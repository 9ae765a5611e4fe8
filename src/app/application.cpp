#include "app/application.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QTimer>

#include "app/control_window.h"
#include "app/deepl_request.h"
#include "app/live_translation.h"
#include "app/own_windows.h"
#include "app/program_restart.h"
#include "app/tuner_mode.h"
#include "capture/ocr_engine.h"
#include "editor/editor.h"
#include "editor/editor_window.h"
#include "editor/scan_recording.h"
#include "editor/scan_view.h"
#include "info/about_windows.h"
#include "online/repository_browser.h"
#include "overlay/overlay_window.h"
#include "overlay/subtitle_renderer.h"
#include "platform/dialogs.h"
#include "platform/screen_source.h"
#include "platform/window_controls.h"
#include "platform/window_title.h"
#include "translation/database.h"
#include "translation/lookup.h"
#include "translation/translation_assets.h"
#include "translation/translation_file.h"
#include "tuning/capture_configs.h"
#include "tuning/monitor_selection.h"
#include "tuning/tuner_window.h"

namespace {

constexpr char kFallbackTranslation[] = "empty";
constexpr char kRestartFailedText[] = "The program could not be started again.";

}  // namespace

Application::Application(RunMode mode, const PlatformServices& services)
    : mode_(mode), services_(services) {}

Application::~Application() = default;

int Application::Start() {
  // The language file is not read yet: this box shows the built-in texts.
  if (!DatabaseEngineReady()) {
    services_.dialogs.ShowError(texts_.uiText(3), texts_.uiText(4));
    return 1;
  }
  settings_ = settingsStore_.Load();
  texts_.Load(LanguageTable::FilePath(settings_.language));
  if (!OpenTranslation()) return 1;
  ocr_ = services_.makeOcrEngine(settings_.ocrEngine);
  if (services_.makeCapture) {
    capture_ = services_.makeCapture(settings_.capture, [this] {
      const Band band = live_ ? live_->CurrentSetup().band : Band{};
      return QPoint(band.x + band.width / 2, band.y + band.height / 2);
    });
  }

  CaptureCycle::RemoveLineImages();
  RemoveTemporaryFonts();

  configs_ = std::make_unique<CaptureConfigs>(*file_);
  lookup_ = std::make_unique<Lookup>(*file_);
  renderer_ = std::make_unique<SubtitleRenderer>(*lookup_);

  if (mode_ == RunMode::Editor) BuildEditor();
  BuildControlWindow();
  ListConfigs();
  ListMonitors();
  ListChapters();
  // A box above may have run while the program was asked to end.
  if (ending_) return exitStatus_;

  overlay_ = std::make_unique<OverlayWindow>();
  overlay_->move(0, 0);
  live_ = std::make_unique<LiveTranslation>(
      LiveTranslation::Parts{texts_, services_.dialogs, services_.clock, *controlWindow_, *overlay_,
                             *configs_, monitors_, *lookup_, *renderer_},
      capture(), *ocr_);
  live_->SetIdlePicture(LoadIdlePicture());
  connect(live_.get(), &LiveTranslation::captureFailed, this, [this] {
    services_.dialogs.ShowError(texts_.uiText(41), texts_.uiText(42));
    End(1);
  });
  if (editor_) BuildScanRecording();
  if (mode_ == RunMode::Tuner) {
    tuner_ = std::make_unique<TunerMode>(TunerMode::Parts{texts_, capture(), *configs_, *live_});
  }

  LoadAssets();
  if (ending_) return exitStatus_;
  PlaceOverlay();
  live_->StopLive();
  if (editor_) editor_->window().show();
  controlWindow_->show();
  return 0;
}

bool Application::OpenTranslation() {
  QString firstError;
  file_ = TranslationFile::OpenByName(settings_.currentTitles, &firstError,
                                      TranslationFile::kInteractiveBusyTimeoutMs);
  if (file_) return true;
  // The stored choice stays: a file locked or being replaced right now opens at the next start.
  QString fallbackError;
  file_ = TranslationFile::OpenByName(kFallbackTranslation, &fallbackError,
                                      TranslationFile::kInteractiveBusyTimeoutMs);
  if (file_) {
    // Shown once the windows are up, so the box does not hold the start-up.
    QTimer::singleShot(0, this, [this, firstError] {
      if (!ending_)
        services_.dialogs.ShowError(texts_.uiText(5), firstError + "\n\n" + texts_.uiText(127));
    });
    return true;
  }
  // Both reasons, so that the user learns which files were tried and why neither opened.
  const QString reasons =
      firstError == fallbackError ? fallbackError : firstError + "\n" + fallbackError;
  services_.dialogs.ShowError(texts_.uiText(5), reasons);
  return false;
}

void Application::BuildEditor() {
  editor_ = std::make_unique<Editor>(*file_, *lookup_, services_.dialogs, texts_);
  CentreOnScreen(&editor_->window(), QGuiApplication::primaryScreen());
  connect(editor_.get(), &Editor::closeRequested, this, [this] { End(); });
  connect(editor_->window().settingsButton(), &QPushButton::clicked, this,
          [this] { OpenTranslationSettings(&editor_->window()); });
  deepl_ = std::make_unique<DeeplRequest>(editor_->window(), services_.dialogs, settings_,
                                          qEnvironmentVariable(kDeeplUrlVariable));
  connect(editor_->window().deeplButton(), &QPushButton::clicked, deepl_.get(),
          &DeeplRequest::RequestDeeplTranslation);
}

void Application::BuildScanRecording() {
  scan_ = std::make_unique<ScanRecording>(*live_);
  scanView_ = std::make_unique<ScanView>(*editor_, *scan_, *file_, services_.dialogs, texts_);
  CaptureCycle& cycle = live_->cycle();
  connect(&cycle, &CaptureCycle::newLineRecognised, scan_.get(), &ScanRecording::AddRecognised);
  connect(&cycle, &CaptureCycle::lineImageSaved, scanView_.get(), &ScanView::ShowLineImage);
  connect(&cycle, &CaptureCycle::lineImageRemoved, scanView_.get(), &ScanView::ClearLineImage);
  // A window's own picture never holds ours; a copy of the screen reads whatever covers the band.
  const auto noteCoveredBand = [this] {
    scanView_->ShowBandCovered(scan_->recording() && capture().ReadsScreen() &&
                               OwnWindowCoversBand(live_->CurrentSetup().band));
  };
  connect(&cycle, &CaptureCycle::firstLineLeft, scanView_.get(), noteCoveredBand);
  connect(&cycle, &CaptureCycle::cycleFinished, scanView_.get(), noteCoveredBand);
  connect(scan_.get(), &ScanRecording::stateChanged, scanView_.get(), noteCoveredBand);
}

void Application::BuildControlWindow() {
  controlWindow_ = std::make_unique<ControlWindow>(texts_);
  services_.dialogs.SetOwner(controlWindow_.get());
  if (editor_) {
    const QPoint editorPosition = editor_->window().pos();
    controlWindow_->move(editorPosition.x() + EditorWindow::kWidth + 5, editorPosition.y());
  } else {
    CentreOnScreen(controlWindow_.get(), QGuiApplication::primaryScreen());
  }
  connect(controlWindow_.get(), &ControlWindow::configChosen, this, [this] {
    ActivateConfig();
    PlaceOverlay();
  });
  connect(controlWindow_.get(), &ControlWindow::monitorChosen, this, [this] {
    PlaceOverlay();
    StoreSettings();
  });
  connect(controlWindow_.get(), &ControlWindow::chapterChosen, this, [this] {
    lookup_->SetSelectedChapter(controlWindow_->selectedChapter());
    StoreSettings();
  });
  connect(controlWindow_.get(), &ControlWindow::aboutClicked, this, &Application::ShowAbout);
  connect(controlWindow_.get(), &ControlWindow::translationAboutClicked, this,
          &Application::ShowTranslationAbout);
  connect(controlWindow_.get(), &ControlWindow::repositoryClicked, this,
          &Application::OpenRepositoryBrowser);
  connect(controlWindow_.get(), &ControlWindow::closeRequested, this, [this] { End(); });
}

void Application::ListConfigs() {
  const auto configs = configs_->List();
  if (!configs.ok) ReportDatabaseError(file_->lastError());
  std::vector<std::pair<QString, qint64>> entries;
  for (const ConfigEntry& entry : configs.rows) entries.emplace_back(entry.name, entry.rowid);
  controlWindow_->FillConfigs(entries, settings_.configCombo);
  ActivateConfig();
}

void Application::ActivateConfig() {
  if (!configs_->Activate(controlWindow_->selectedConfigRowid())) {
    ReportDatabaseError(file_->lastError());
  }
  StoreSettings();
}

void Application::ListMonitors() {
  monitors_ = services_.monitorList.Monitors();
  controlWindow_->FillMonitors(MonitorLabels(texts_, monitors_.size()), settings_.monitorCombo);
}

void Application::ListChapters() {
  const auto chapters = file_->ChapterNumbers();
  if (!chapters.ok) ReportDatabaseError(file_->lastError());
  controlWindow_->FillChapters(chapters.rows, settings_.chapterCombo);
  lookup_->SetSelectedChapter(controlWindow_->selectedChapter());
}

void Application::LoadAssets() {
  QString error;
  const TranslationAssets assets = LoadTranslationAssets(*file_, &error);
  if (!assets.loaded) {
    ReportDatabaseError(error);
    return;
  }
  controlWindow_->setWindowIcon(assets.icon);
  controlWindow_->setWindowTitle(ShownWindowTitle(assets.title));
  renderer_->SetFont(assets.font);
}

void Application::PlaceOverlay() {
  if (!overlay_) return;
  const auto monitor = OverlayMonitor(monitors_, controlWindow_->monitorPosition());
  overlay_->move(LogicalFromPhysical(OverlayPosition(monitor, configs_->active().p)));
  overlay_->ResizePhysical(QSize(kOverlayWidth, kOverlayHeight));
}

TranslationSettingsWindow* Application::OpenTranslationSettings(QWidget* owner) {
  if (!settingsWindow_) {
    settingsWindow_ = new TranslationSettingsWindow(
        owner,
        TranslationSettingsParts{texts_,
                                 services_.dialogs,
                                 *file_,
                                 *controlWindow_,
                                 settingsState_,
                                 renderer_->font(),
                                 {settings_.deeplKey, settings_.deeplFrom, settings_.deeplTo},
                                 settings_.currentTitles});
    // The saved values are active at once, the overlay's place among them.
    connect(settingsWindow_, &TranslationSettingsWindow::configsChanged, this, [this] {
      ListConfigs();
      PlaceOverlay();
    });
    connect(settingsWindow_, &TranslationSettingsWindow::deeplSaveClicked, this,
            &Application::StoreSettings);
    connect(settingsWindow_, &TranslationSettingsWindow::restartRequested, this,
            &Application::RestartProgram);
  }
  settingsWindow_->show();
  settingsWindow_->raise();
  return settingsWindow_;
}

void Application::StoreSettings() {
  if (controlWindow_->configPosition() >= 0)
    settings_.configCombo = controlWindow_->configPosition();
  if (controlWindow_->monitorPosition() >= 0) {
    settings_.monitorCombo = controlWindow_->monitorPosition();
  }
  if (controlWindow_->chapterPosition() >= 0) {
    settings_.chapterCombo = controlWindow_->chapterPosition();
  }
  if (settingsWindow_) {
    const DeeplChoice deepl = settingsWindow_->deeplChoice();
    settings_.deeplKey = deepl.key;
    settings_.deeplFrom = deepl.from;
    settings_.deeplTo = deepl.to;
  }
  // A settings file that cannot be written is not worth a box: the values stay in memory.
  settingsStore_.Save(settings_);
}

void Application::ReportDatabaseError(const QString& message) {
  services_.dialogs.ShowError(texts_.uiText(41), message);
}

namespace {

// True when the window is open and has been brought to the front.
bool RaiseIfOpen(QWidget* window) {
  if (!window) return false;
  window->raise();
  window->activateWindow();
  return true;
}

}  // namespace

void Application::ShowAbout() {
  if (RaiseIfOpen(aboutWindow_)) return;
  aboutWindow_ = ::ShowAbout(controlWindow_.get(), texts_);
}

void Application::ShowTranslationAbout() {
  if (RaiseIfOpen(translationAboutWindow_)) return;
  translationAboutWindow_ =
      ::ShowTranslationAbout(controlWindow_.get(), texts_, *file_,
                             [this](const QString& message) { ReportDatabaseError(message); });
}

void Application::OpenRepositoryBrowser() {
  if (!repository_) {
    repository_ = std::make_unique<RepositoryBrowser>(
        texts_, services_.dialogs, settings_,
        RepositoryBrowserHooks{[this](bool locked) { controlWindow_->LockControls(locked); },
                               [this] { StoreSettings(); }, [this] { RestartProgram(); }});
  }
  repository_->OpenRepositoryBrowser(controlWindow_.get());
}

QImage Application::LoadIdlePicture() const {
  QImage picture(kIdlePicturePath);
  if (!picture.isNull()) return picture;
  // Without the idle picture the stopped overlay would be invisible and could not be dragged.
  QImage plain(1000, 80, QImage::Format_ARGB32_Premultiplied);
  plain.fill(QColor(40, 40, 40));
  return plain;
}

void Application::RestartProgram() {
  if (ending_) return;
  StoreSettings();
  if (!StartProgramAgain()) {
    services_.dialogs.ShowError(texts_.uiText(41), kRestartFailedText);
    return;
  }
  End();
}

void Application::End(int status) {
  if (ending_) return;
  ending_ = true;
  exitStatus_ = status;
  if (live_) live_->cycle().Stop();
  // Before anything closes, so that a changed line order is never lost on the way out.
  if (editor_) editor_->SaveOrderIfChanged();
  for (QWidget* window : std::initializer_list<QWidget*>{
           aboutWindow_.data(), translationAboutWindow_.data(), settingsWindow_.data()}) {
    if (window) window->close();
  }
  if (overlay_) overlay_->hide();
  if (tuner_) tuner_->window().hide();
  if (controlWindow_) controlWindow_->hide();
  if (editor_) editor_->window().hide();
  // Leaves the loops of open message boxes too; a box opened after this returns at once.
  QCoreApplication::exit(status);
}
