#include "app/application.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QTranslator>
#include <algorithm>
#include <cstdio>

#include "app/control_window.h"
#include "app/deepl_request.h"
#include "app/global_keys.h"
#include "app/idle_overlay_keeper.h"
#include "app/live_translation.h"
#include "app/own_windows.h"
#include "app/program_restart.h"
#include "app/tuner_mode.h"
#include "capture/ocr_engine.h"
#include "editor/editor.h"
#include "editor/editor_window.h"
#include "editor/line_editing.h"
#include "editor/scan_recording.h"
#include "editor/scan_view.h"
#include "info/about_windows.h"
#include "info/database_error_box.h"
#include "online/repository_browser.h"
#include "online/translation_download.h"
#include "overlay/outlined_text.h"
#include "overlay/overlay_window.h"
#include "overlay/subtitle_renderer.h"
#include "platform/desktop_scale.h"
#include "platform/dialogs.h"
#include "platform/global_shortcuts.h"
#include "platform/screen_source.h"
#include "platform/window_controls.h"
#include "platform/window_title.h"
#include "settings/qt_translations.h"
#include "translation/database.h"
#include "translation/lookup.h"
#include "translation/translation_assets.h"
#include "translation/translation_file.h"
#include "tuning/capture_configs.h"
#include "tuning/monitor_selection.h"
#include "tuning/tuner_window.h"

namespace {

constexpr char kFallbackTranslation[] = "empty";
// Between the window the control window stands beside and the control window.
constexpr int kWindowGap = 5;

}  // namespace

Application::Application(RunMode mode, const PlatformServices& services)
    : mode_(mode), services_(services) {}

Application::~Application() = default;

int Application::Start(bool startLive) {
  // The language file is not read yet: this box shows the built-in texts.
  if (!DatabaseEngineReady()) {
    services_.dialogs.ShowError(texts_.uiText(UiText::kDatabaseProblemTitle),
                                texts_.uiText(UiText::kCannotConnectToDatabase));
    return 1;
  }
  settings_ = settingsStore_.Load();
  texts_.Load(LanguageTable::FilePath(settings_.language));
  qtTexts_ = InstallQtTranslations(settings_.language);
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
  RemoveStaleDownloads(QStringLiteral("tr"));

  configs_ = std::make_unique<CaptureConfigs>(*file_);
  lookup_ = std::make_unique<Lookup>(*file_);
  lookup_->SetTolerant(settings_.tolerantMatch);
  renderer_ = std::make_unique<SubtitleRenderer>(*lookup_);
  // Fitted to the narrowest monitor, so that the overlay fits whichever is chosen.
  overlayScale_ = DesktopScale();
  for (const Monitor& monitor : services_.monitorList.Monitors()) {
    overlayScale_ = OverlayScaleFitting(overlayScale_, monitor.width);
  }
  renderer_->SetScale(overlayScale_);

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
                             *configs_, monitors_, *lookup_, *renderer_, settings_},
      capture(), *ocr_);
  live_->SetIdlePicture(LoadIdlePicture());
  idleOverlay_ =
      std::make_unique<IdleOverlayKeeper>(*overlay_, [this] { return live_->BandOnScreen(); });
  connect(live_.get(), &LiveTranslation::liveSwitched, idleOverlay_.get(),
          [this](bool running) { idleOverlay_->SetIdle(!running); });
  connect(live_.get(), &LiveTranslation::bandShifted, this, [this](const QPoint& shift) {
    bandShift_ = shift;
    PlaceOverlay();
  });
  connect(live_.get(), &LiveTranslation::captureFailed, this, [this] {
    // The tuner is there to try bands out: it says so itself and the program goes on.
    if (tuner_) {
      tuner_->ShowGrabFailure();
      return;
    }
    services_.dialogs.ShowError(texts_.uiText(UiText::kErrorTitle),
                                texts_.uiText(UiText::kCannotCaptureWindow));
    End(1);
  });
  if (editor_) BuildScanRecording();
  if (mode_ == RunMode::Tuner) {
    tuner_ = std::make_unique<TunerMode>(
        TunerMode::Parts{texts_, services_.dialogs, capture(), *configs_, *live_, overlayScale_});
    // Centred, the control window would cover the tuner's preview.
    PlaceControlWindowBeside(tuner_->window(), TunerWindow::kWidth, nullptr);
  }

  LoadAssets();
  if (ending_) return exitStatus_;
  PlaceOverlay();
  // Shown once placed: a window moved just after it was shown, before the window manager has
  // framed it, is placed by its inside, and its title bar can end up above the screen.
  if (editor_) editor_->window().show();
  if (tuner_) tuner_->window().show();
  controlWindow_->show();
  // Shown last, so that the idle overlay stands above Varnolet's other windows from the start.
  live_->StopLive();
  // The editor and the tuner run beside a player, which has the keys.
  if (mode_ == RunMode::Player) TakeGlobalKeys();
  if (startLive || settings_.startOnLaunch) {
    // Once the windows are up, as a click on Start would come.
    QTimer::singleShot(0, this, [this] {
      if (!ending_ && !live_->liveRunning()) live_->StartLive();
    });
  }
  return 0;
}

std::unique_ptr<TranslationFile> Application::OpenTranslationNamed(const QString& name,
                                                                   QString* error) const {
  bool locked = false;
  std::unique_ptr<TranslationFile> file =
      TranslationFile::OpenByName(name, error, TranslationFile::kInteractiveBusyTimeoutMs, &locked);
  // In the user's words: the engine's own message says "database is locked" in English.
  if (locked) *error = texts_.uiText(UiText::kFileLocked).arg(TranslationFile::PathFor(name));
  // Every later statement would fail on such a file, each with a box of its own.
  if (file && !file->HasTranslationTables()) {
    *error = texts_.uiText(UiText::kNotATranslation).arg(file->path());
    file.reset();
  }
  return file;
}

bool Application::OpenTranslation() {
  QString firstError;
  file_ = OpenTranslationNamed(settings_.currentTitles, &firstError);
  if (file_) return true;
  // The stored choice stays: a file locked or being replaced right now opens at the next start.
  QString fallbackError;
  file_ = OpenTranslationNamed(kFallbackTranslation, &fallbackError);
  if (file_) {
    // Shown once the windows are up, so the box does not hold the start-up.
    QTimer::singleShot(0, this, [this, firstError] {
      if (!ending_)
        services_.dialogs.ShowError(
            texts_.uiText(UiText::kCannotOpenTranslationTitle),
            firstError + "\n\n" + texts_.uiText(UiText::kEmptyTranslationUsed));
    });
    return true;
  }
  // Both reasons, so that the user learns which files were tried and why neither opened.
  const QString reasons =
      firstError == fallbackError ? fallbackError : firstError + "\n" + fallbackError;
  services_.dialogs.ShowError(texts_.uiText(UiText::kCannotOpenTranslationTitle), reasons);
  return false;
}

void Application::BuildEditor() {
  editor_ = std::make_unique<Editor>(*file_, *lookup_, services_.dialogs, texts_);
  CentreOnScreen(&editor_->window(), QGuiApplication::primaryScreen());
  connect(editor_.get(), &Editor::closeRequested, this, &Application::EndAsked);
  // The control window and the debug window list the chapters the categories name.
  connect(editor_.get(), &Editor::categoriesChanged, this, [this] {
    ListChapters();
    StoreSettings();
    editor_->RefreshDebugWindow();
  });
  connect(editor_.get(), &Editor::settingsRequested, this,
          [this] { OpenTranslationSettings(&editor_->window()); });
  deepl_ = std::make_unique<DeeplRequest>(
      editor_->window(), editor_->lines(), services_.dialogs, texts_,
      [this, baseUrl = qEnvironmentVariable(kDeeplUrlVariable)] {
        settingsStore_.LoadDeeplKey(settings_);
        return DeeplAccess{settings_.deeplKey, settings_.deeplFrom, settings_.deeplTo, baseUrl};
      });
  connect(editor_.get(), &Editor::deeplTranslationRequested, deepl_.get(),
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

// Side by side where the screen is wide enough. On a narrower one `window` first gives way to the
// left, so that the control window covers as little of it as it must; on a small screen the
// control window stands over its edge rather than beyond the screen's.
void Application::PlaceControlWindowBeside(QWidget& window, int width, const QWidget* coverable) {
  QPoint place(window.x() + width + kWindowGap, window.y());
  if (const QScreen* screen = window.screen()) {
    const QRect available = screen->availableGeometry();
    const int spare = available.right() + 1 - (place.x() + ControlWindow::kWidth);
    if (spare < 0) {
      window.move(std::max(available.left(), window.x() + spare), window.y());
      place.setX(window.x() + width + kWindowGap);
    }
    // No room beside it (an editor on a 1366-pixel screen): the control window stands over the
    // lower left of a large control that stays usable around it, never over small ones.
    if (coverable != nullptr && place.x() + ControlWindow::kWidth > available.right() + 1) {
      const QRect area(coverable->mapTo(&window, QPoint(0, 0)), coverable->size());
      place = window.pos() +
              QPoint(area.left() + kWindowGap, area.bottom() - ControlWindow::kHeight - kWindowGap);
    }
  }
  controlWindow_->move(place);
  KeepInsideScreen(controlWindow_.get());
}

void Application::BuildControlWindow() {
  controlWindow_ = std::make_unique<ControlWindow>(texts_);
  services_.dialogs.SetOwner(controlWindow_.get());
  if (editor_) {
    PlaceControlWindowBeside(editor_->window(), EditorWindow::kWidth, editor_->window().lineList());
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
    if (editor_) editor_->RefreshDebugWindow();
  });
  connect(controlWindow_.get(), &ControlWindow::aboutClicked, this, &Application::ShowAbout);
  connect(controlWindow_.get(), &ControlWindow::translationAboutClicked, this,
          &Application::ShowTranslationAbout);
  connect(controlWindow_.get(), &ControlWindow::repositoryClicked, this,
          &Application::OpenRepositoryBrowser);
  connect(controlWindow_.get(), &ControlWindow::closeRequested, this, &Application::EndAsked);
}

void Application::ListConfigs() {
  const auto configs = configs_->List();
  if (!configs.ok) {
    // The list keeps its entries and the active configuration stays as it is.
    ReportDatabaseError(services_.dialogs, texts_, *file_);
    return;
  }
  std::vector<std::pair<QString, qint64>> entries;
  for (const ConfigEntry& entry : configs.rows) entries.emplace_back(entry.name, entry.rowid);
  controlWindow_->FillConfigs(entries, settings_.configCombo);
  ActivateConfig();
}

void Application::ActivateConfig() {
  if (!configs_->Activate(controlWindow_->selectedConfigRowid())) {
    ReportDatabaseError(services_.dialogs, texts_, *file_);
  }
  StoreSettings();
}

void Application::ListMonitors() {
  monitors_ = services_.monitorList.Monitors();
  controlWindow_->FillMonitors(MonitorLabels(texts_, monitors_.size()), settings_.monitorCombo);
}

void Application::ListChapters() {
  const auto chapters = file_->ChapterNumbers();
  if (!chapters.ok) ReportDatabaseError(services_.dialogs, texts_, *file_);
  // Once the list is up, the chosen chapter stays chosen where new chapters move it.
  qint64 position = settings_.chapterCombo;
  if (controlWindow_->chapterPosition() >= 0) {
    const auto chosen = std::find(chapters.rows.begin(), chapters.rows.end(),
                                  controlWindow_->chapterList()->currentText());
    if (chosen != chapters.rows.end()) position = chosen - chapters.rows.begin();
  }
  controlWindow_->FillChapters(chapters.rows, position);
  lookup_->SetSelectedChapter(controlWindow_->selectedChapter());
}

void Application::TakeGlobalKeys() {
  if (services_.makeShortcuts) shortcuts_ = services_.makeShortcuts();
  if (!shortcuts_) return;
  globalKeys_ = std::make_unique<GlobalKeys>(
      GlobalKeys::Parts{*shortcuts_, settings_, texts_, *live_, *controlWindow_});
  const QStringList problems = globalKeys_->problems();
  if (problems.isEmpty()) return;
  // Once the windows are up, so the box does not hold the start-up.
  QTimer::singleShot(0, this, [this, problems] {
    if (!ending_) {
      services_.dialogs.ShowError(texts_.uiText(UiText::kShortcutsTitle), problems.join("\n\n"));
    }
  });
}

void Application::LoadAssets() {
  QString error;
  const TranslationAssets assets = LoadTranslationAssets(*file_, &error);
  if (!assets.loaded) {
    ReportDatabaseError(services_.dialogs, texts_, error);
    return;
  }
  controlWindow_->setWindowIcon(assets.icon);
  controlWindow_->setWindowTitle(TitleOrProgramName(assets.title));
  renderer_->SetFont(assets.font);
  for (const auto& [tooLarge, text] : {std::pair{assets.iconTooLarge, UiText::kIconTooLarge},
                                       std::pair{assets.fontTooLarge, UiText::kFontTooLarge}}) {
    if (tooLarge) {
      services_.dialogs.ShowError(texts_.uiText(UiText::kErrorTitle),
                                  texts_.uiText(text).arg(kMaxInfoBlobMegabytes));
    }
  }
}

void Application::PlaceOverlay() {
  if (!overlay_) return;
  const auto monitor = OverlayMonitor(monitors_, controlWindow_->monitorPosition());
  const QSize size = ScaledOverlaySize(overlayScale_);
  QPoint place = OverlayPosition(monitor, configs_->active().overlayTop, overlayScale_);
  // A window placed far beyond every screen overflows the toolkit's geometry, and nobody would
  // see it there: it stays within the rows of its monitor.
  if (monitor) {
    place.setY(std::clamp(place.y(), monitor->top,
                          monitor->top + std::max(monitor->height - size.height(), 0)));
  }
  idleOverlay_->SetPlace(LogicalFromPhysical(place + bandShift_));
  overlay_->ResizePhysical(size);
}

TranslationSettingsWindow* Application::OpenTranslationSettings(QWidget* owner) {
  if (!settingsWindow_) {
    // The DeepL fields show the key.
    settingsStore_.LoadDeeplKey(settings_);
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
  ShowInFront(settingsWindow_);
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

namespace {

// True when the window is open and has been brought to the front.
bool RaiseIfOpen(QWidget* window) {
  if (!window) return false;
  ShowInFront(window);
  return true;
}

}  // namespace

void Application::ShowAbout() {
  if (RaiseIfOpen(aboutWindow_)) return;
  aboutWindow_ = ::ShowAbout(controlWindow_.get(), texts_);
}

void Application::ShowTranslationAbout() {
  if (RaiseIfOpen(translationAboutWindow_)) return;
  translationAboutWindow_ = ::ShowTranslationAbout(
      controlWindow_.get(), texts_, *file_,
      [this](const QString& message) { ReportDatabaseError(services_.dialogs, texts_, message); });
}

void Application::OpenRepositoryBrowser() {
  if (!repository_) {
    repository_ = std::make_unique<RepositoryBrowser>(
        texts_, services_.dialogs, settings_,
        RepositoryBrowserHooks{[this](bool locked) { controlWindow_->LockControls(locked); },
                               [this] { StoreSettings(); }, [this] { return RestartProgram(); }});
  }
  repository_->OpenRepositoryBrowser(controlWindow_.get());
}

QImage Application::LoadIdlePicture() const {
  QImage picture(kIdlePicturePath);
  if (picture.isNull()) {
    // Without the idle picture the stopped overlay would be invisible and could not be dragged.
    picture = QImage(kOverlayWidth, kOverlayHeight, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(40, 40, 40));
  }
  DrawIdleHint(picture, texts_.uiText(UiText::kIdleHint));
  if (overlayScale_ == 1) return picture;
  return picture.scaled(ScaledOverlaySize(overlayScale_), Qt::IgnoreAspectRatio,
                        Qt::SmoothTransformation);
}

bool Application::RestartProgram() {
  if (ending_) return true;
  if (editor_ && !editor_->MayEnd()) return false;
  StoreSettings();
  if (!StartProgramAgain()) {
    services_.dialogs.ShowError(texts_.uiText(UiText::kErrorTitle),
                                texts_.uiText(UiText::kRestartFailed));
    return false;
  }
  End();
  return true;
}

void Application::EndAsked() {
  if (ending_ || (editor_ && !editor_->MayEnd())) return;
  End();
}

void Application::End(int status) {
  if (ending_) return;
  ending_ = true;
  exitStatus_ = status;
  if (live_) live_->cycle().Stop();
  CaptureCycle::RemoveLineImages();
  // Before anything closes, so that a changed line order is never lost on the way out unnoticed.
  if (const std::optional<QString> lost = editor_ ? editor_->StoreOrderBeforeEnd() : std::nullopt) {
    std::fprintf(stderr, "%s\n", lost->toLocal8Bit().constData());
    if (exitStatus_ == 0) exitStatus_ = kUnsavedWorkStatus;
  }
  for (QWidget* window : std::initializer_list<QWidget*>{
           aboutWindow_.data(), translationAboutWindow_.data(), settingsWindow_.data()}) {
    if (window) window->close();
  }
  if (overlay_) overlay_->hide();
  if (tuner_) tuner_->window().hide();
  if (controlWindow_) controlWindow_->hide();
  if (editor_) editor_->window().hide();
  // Leaves the loops of open message boxes too; a box opened after this returns at once.
  QCoreApplication::exit(exitStatus_);
}
