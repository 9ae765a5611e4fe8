#include "app/live_translation.h"

#include <QDir>

#include "app/control_window.h"
#include "overlay/overlay_window.h"
#include "overlay/subtitle_renderer.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "settings/language_table.h"
#include "settings/settings.h"
#include "translation/database_error_text.h"
#include "translation/lookup.h"
#include "tuning/capture_configs.h"
#include "tuning/monitor_selection.h"

LiveTranslation::LiveTranslation(const Parts& parts, ScreenSource& screen, OcrEngine& ocr,
                                 QObject* parent)
    : QObject(parent),
      parts_(parts),
      screen_(screen),
      cycle_(screen, ocr, parts.clock, [this] { return CurrentSetup(); }) {
  hideTimer_.setSingleShot(true);
  connect(&hideTimer_, &QTimer::timeout, this, &LiveTranslation::HideExpiredOverlay);
  connect(&cycle_, &CaptureCycle::cycleFinished, this, &LiveTranslation::OnCycleFinished);
  connect(&cycle_, &CaptureCycle::firstLineLeft, this, &LiveTranslation::OnFirstLineLeft);
  connect(&cycle_, &CaptureCycle::grabFailed, this, &LiveTranslation::captureFailed);
  // Also a change check that sees nothing new learns whether the game's window is there.
  connect(&cycle_, &CaptureCycle::bandCopied, this, &LiveTranslation::FollowTheWindowRead);
  // Queued, so that the box runs from the main loop and not inside a step of the cycle.
  connect(
      &cycle_, &CaptureCycle::ocrUnavailable, this,
      [this](const OcrProblem& problem) {
        ReportCaptureProblem(FillPlaceholders(parts_.texts.uiText(*problem.text), problem.values));
      },
      Qt::QueuedConnection);
  connect(
      &cycle_, &CaptureCycle::lineImageUnwritable, this,
      [this](const QString& folder) {
        ReportCaptureProblem(
            parts_.texts.uiText(UiText::kFolderUnwritable).arg(QDir::toNativeSeparators(folder)));
      },
      Qt::QueuedConnection);
  connect(&parts_.overlay, &OverlayWindow::leftButtonPressed, this,
          &LiveTranslation::OnOverlayPressed);
  connect(&parts_.controlWindow, &ControlWindow::startStopClicked, this,
          &LiveTranslation::ToggleLive);
  connect(&parts_.lookup, &Lookup::queryFailed, this, [this] {
    // In the user's words: the engine's own message says "database is locked" in English.
    if (lookupFailure_.isEmpty()) {
      lookupFailure_ = DatabaseErrorText(parts_.lookup.file(), parts_.texts);
    }
  });
}

void LiveTranslation::ToggleLive() {
  if (liveRunning_) {
    StopLive();
  } else {
    StartLive();
  }
}

void LiveTranslation::ToggleOverlay() {
  if (!liveRunning_) return;
  overlayMuted_ = !overlayMuted_;
  if (overlayMuted_) {
    parts_.overlay.hide();
  } else if (!overlayHidden_) {
    parts_.overlay.show();
  }
}

bool LiveTranslation::StartLive() {
  if (!CheckMonitorResolution()) return false;
  parts_.overlay.hide();
  parts_.controlWindow.ShowRunning(true);
  overlayHidden_ = true;
  overlayMuted_ = false;
  liveRunning_ = true;
  cycle_.SetInterval(parts_.settings.captureIntervalMs);
  cycle_.Start();
  emit liveSwitched(true);
  return true;
}

void LiveTranslation::StopLive() {
  parts_.overlay.show();
  cycle_.Stop();
  overlayHidden_ = false;
  overlayMuted_ = false;
  liveRunning_ = false;
  hideTimer_.stop();
  ResetRecognition();
  parts_.overlay.ShowLayeredImage(idlePicture_, false);
  parts_.controlWindow.ShowRunning(false);
  windowMissingShown_ = false;
  windowTitleShown_.clear();
  emit liveSwitched(false);
}

void LiveTranslation::ResetRecognition() {
  cycle_.ResetRecognition();
  parts_.renderer.ResetShown();
  parts_.lookup.Reset();
}

bool LiveTranslation::CheckMonitorResolution() {
  const Monitor monitor = ChosenMonitorOrNone();
  monitorLeft_ = monitor.left;
  if (parts_.controlWindow.selectedConfigRowid() == 0) {
    // No configuration to compare with: say where one is made rather than "must be 0x0".
    parts_.dialogs.ShowError(
        parts_.texts.uiText(UiText::kErrorTitle),
        FillPlaceholders(parts_.texts.uiText(UiText::kNoConfigurationForMonitor),
                         {QString::number(monitor.width), QString::number(monitor.height),
                          parts_.texts.uiText(UiText::kSettingsCaption),
                          parts_.texts.uiText(UiText::kConfigurationFrame)}));
    return false;
  }
  const CaptureConfig& config = parts_.configs.active();
  if (monitor.width == config.monitorWidth && monitor.height == config.monitorHeight) return true;
  parts_.dialogs.ShowError(parts_.texts.uiText(UiText::kErrorTitle),
                           ResolutionMismatchMessage(parts_.texts, monitor.width, monitor.height,
                                                     config.monitorWidth, config.monitorHeight));
  return false;
}

void LiveTranslation::StartScanCapture() {
  scanRecording_ = true;
  cycle_.SetInterval(parts_.settings.captureIntervalMs);
  cycle_.Start();
}

void LiveTranslation::EndScanCapture() {
  scanRecording_ = false;
  if (!liveRunning_) StopLive();
}

QRect LiveTranslation::BandOnScreen() const {
  const CaptureConfig& config = parts_.configs.active();
  const Monitor monitor = ChosenMonitorOrNone();
  const Band band = ClipBand(StyledBand(config.bandTop, config.bandWidth, config.lineHeight,
                                        config.twoLineHeight, monitor.left, monitor.width),
                             QRect(monitor.left, monitor.top, monitor.width, monitor.height));
  if (band.width <= 0 || band.height <= 0) return {};
  return QRect(LogicalFromPhysical(QPoint(band.x, band.y)),
               LogicalFromPhysical(QPoint(band.x + band.width - 1, band.y + band.height - 1)));
}

Band LiveTranslation::StyledBand(int top, int width, int lineHeight, int subtitleHeight,
                                 int monitorLeft, int monitorWidth) const {
  const TextStyle& style = parts_.configs.activeStyle();
  return style.IsSubtitle()
             ? CaptureBand(top, width, subtitleHeight, monitorLeft, monitorWidth)
             : TextBoxBand(top, width, lineHeight, style, monitorLeft, monitorWidth);
}

CaptureSetup LiveTranslation::CurrentSetup() const {
  const CaptureConfig& config = parts_.configs.active();
  const Monitor monitor = ChosenMonitorOrNone();
  // Only the chosen monitor can be copied; values from a file or a field may lie far beyond it.
  const QRect monitorArea(monitor.left, monitor.top, monitor.width, monitor.height);
  CaptureSetup setup;
  setup.oneLine = liveRunning_;
  if (tunerFields_) {
    const TunerValues values = tunerFields_();
    // A text box is calibrated as it is read: its rows from the fields' band.
    const Band tunerBand =
        TunerBand(values.top, values.lineHeight, values.width, monitorLeft_, monitor.width);
    setup.style = parts_.configs.activeStyle();
    setup.rowHeight = tunerBand.height;
    setup.band = ClipBand(StyledBand(values.top, tunerBand.width, tunerBand.height,
                                     tunerBand.height, monitorLeft_, monitor.width),
                          monitorArea);
    setup.rows = {values.row1, values.row2, values.row3};
    setup.tuner = true;
    return setup;
  }
  setup.style = parts_.configs.activeStyle();
  setup.rowHeight = config.lineHeight;
  // A text box is read whole, live and while recording a scan alike.
  setup.band = ClipBand(StyledBand(config.bandTop, config.bandWidth, config.lineHeight,
                                   liveRunning_ ? config.lineHeight : config.twoLineHeight,
                                   monitorLeft_, monitor.width),
                        monitorArea);
  setup.secondLineOffset = config.secondLineOffset;
  setup.rows = {config.scanRow1, config.scanRow2, config.scanRow3};
  return setup;
}

Monitor LiveTranslation::ChosenMonitorOrNone() const {
  // With nothing chosen every value of the monitor reads as 0.
  return ChosenMonitor(parts_.monitors, parts_.controlWindow.monitorPosition()).value_or(Monitor{});
}

void LiveTranslation::OnCycleFinished(const QString& line1, const QString& line2,
                                      const QStringList& rows1) {
  // The recorded lines go to the scan list; the overlay stays as it is.
  if (scanRecording_) return;
  if (line1.isEmpty()) parts_.renderer.ResetShown();
  lookupFailure_.clear();
  const bool painted = parts_.renderer.RenderSubtitle(line1, line2, rows1);
  if (!lookupFailure_.isEmpty()) {
    // A broken file fails again every cycle: one box, and live translation stops so the user
    // can read it and act.
    if (liveRunning_) StopLive();
    parts_.dialogs.ShowError(parts_.texts.uiText(UiText::kErrorTitle), lookupFailure_);
    return;
  }
  if (!painted) {
    if (!line1.isEmpty() && !parts_.renderer.hasTranslation()) cycle_.ReadAgainAfterMiss();
    // The line on screen has no translation: the one of the line before must not stand for it.
    if (FollowsSubtitle() && !parts_.renderer.hasTranslation()) {
      parts_.renderer.ResetShown();
      HideOverlay();
    }
    return;
  }
  // The new picture replaces the shown one in place, without an empty frame between them.
  parts_.overlay.ShowLayeredImage(parts_.renderer.picture(), true);
  if (!overlayMuted_) parts_.overlay.show();
  overlayHidden_ = false;
  overlayShownAt_ = parts_.clock.NowMs();
  if (!FollowsSubtitle()) hideTimer_.start(static_cast<int>(parts_.renderer.displayTime()) + 1);
}

void LiveTranslation::OnFirstLineLeft() {
  // Once the line has left the screen, its next utterance is a new subtitle to show.
  parts_.renderer.ResetShown();
  if (FollowsSubtitle() && !scanRecording_) HideOverlay();
}

bool LiveTranslation::FollowsSubtitle() const {
  return parts_.settings.overlayFollowsSubtitle && liveRunning_;
}

void LiveTranslation::HideOverlay() {
  if (overlayHidden_ || !liveRunning_) return;
  hideTimer_.stop();
  parts_.overlay.hide();
  overlayHidden_ = true;
}

void LiveTranslation::HideExpiredOverlay() {
  // A translation that follows its line has no display time: it goes when the line goes.
  if (overlayHidden_ || !liveRunning_ || FollowsSubtitle()) return;
  const qint64 remaining = overlayShownAt_ + parts_.renderer.displayTime() - parts_.clock.NowMs();
  if (remaining >= 0) {
    hideTimer_.start(static_cast<int>(remaining) + 1);
    return;
  }
  HideOverlay();
}

void LiveTranslation::ReportCaptureProblem(const QString& message) {
  parts_.dialogs.ShowError(parts_.texts.uiText(UiText::kErrorTitle), message);
}

void LiveTranslation::FollowTheWindowRead() {
  if (screen_.BandShift() != bandShift_) {
    bandShift_ = screen_.BandShift();
    emit bandShifted(bandShift_);
  }
  // Every check comes here: the line is only worded anew when the window read changed.
  const bool unreadable = screen_.DesktopUnreadable();
  const bool missing = screen_.WindowMissing();
  const QString title = missing ? QString() : screen_.WindowTitle();
  if (unreadable == desktopUnreadableShown_ && missing == windowMissingShown_ &&
      title == windowTitleShown_) {
    return;
  }
  desktopUnreadableShown_ = unreadable;
  windowMissingShown_ = missing;
  windowTitleShown_ = title;
  QString note;
  if (unreadable) {
    note = parts_.texts.uiText(UiText::kDesktopUnreadable);
  } else if (missing) {
    note = parts_.texts.uiText(UiText::kGameWindowNotFound);
  } else if (!title.isEmpty()) {
    note = FillPlaceholders(parts_.texts.uiText(UiText::kReadingWindow), {title});
  }
  parts_.controlWindow.ShowCaptureNote(note);
}

void LiveTranslation::OnOverlayPressed() {
  if (liveRunning_) StopLive();
  parts_.overlay.StartSystemMove();
}
