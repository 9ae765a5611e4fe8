#pragma once

#include <QImage>
#include <QObject>
#include <QTimer>
#include <functional>
#include <vector>

#include "capture/capture_cycle.h"
#include "editor/scan_recording.h"
#include "platform/monitor_list.h"
#include "tuning/tuner_preview.h"

class Clock;
class ControlWindow;
class CaptureConfigs;
class Dialogs;
class LanguageTable;
class Lookup;
class OverlayWindow;
class SubtitleRenderer;
struct Settings;

// Live translation: Start/Stop from the control window, the capture setup from the active
// configuration and the chosen monitor, painting each new translation into the overlay and
// hiding it when its English line leaves (or, as the settings choose, after its display time).
// Scan recording borrows its capture.
class LiveTranslation : public QObject, public ScanCapture {
  Q_OBJECT

 public:
  struct Parts {
    const LanguageTable& texts;
    Dialogs& dialogs;
    const Clock& clock;
    ControlWindow& controlWindow;
    OverlayWindow& overlay;
    const CaptureConfigs& configs;
    const std::vector<Monitor>& monitors;
    Lookup& lookup;
    SubtitleRenderer& renderer;
    // The capture cadence and whether the overlay follows the subtitle, read at each start.
    const Settings& settings;
  };

  LiveTranslation(const Parts& parts, ScreenSource& screen, OcrEngine& ocr,
                  QObject* parent = nullptr);

  void SetIdlePicture(const QImage& picture) { idlePicture_ = picture; }

  void ToggleLive();
  // While live translation runs: no translation is shown until the next call (the shown one comes
  // back then); live translation goes on meanwhile.
  void ToggleOverlay();
  bool StartLive();
  void StopLive();
  void ResetRecognition() override;
  bool CheckMonitorResolution() override;
  void StartScanCapture() override;
  void EndScanCapture() override;

  // Hides the overlay when the translation's display time has passed during live translation.
  void HideExpiredOverlay();

  // The band, shape and scan rows of the next cycle.
  CaptureSetup CurrentSetup() const;
  // Tuner mode: the band and scan rows come from the tuner's fields at every cycle.
  void TakeBandFromTuner(std::function<TunerValues()> fields) { tunerFields_ = std::move(fields); }

  bool liveRunning() const { return liveRunning_; }
  // The configuration's two-line band on the chosen monitor, in the toolkit's coordinates: what a
  // scan or a start copies, which the idle overlay keeps clear of.
  QRect BandOnScreen() const;
  bool overlayHidden() const { return overlayHidden_; }
  bool overlayMuted() const { return overlayMuted_; }
  int monitorLeft() const { return monitorLeft_; }
  // The monitor chosen in the control window; every value reads as 0 when none is.
  Monitor ChosenMonitorOrNone() const;
  CaptureCycle& cycle() { return cycle_; }

 signals:
  // The screen could not be copied: the program cannot go on.
  void captureFailed();
  // Live translation started (true) or stopped, with the idle picture shown (false).
  void liveSwitched(bool running);
  // The band followed the game's window this far (physical pixels): the overlay follows too.
  void bandShifted(const QPoint& shift);

 private:
  void OnCycleFinished(const QString& line1, const QString& line2, const QStringList& rows1);
  // The band the active configuration's style reads: `subtitleHeight` high for the subtitle
  // cleaning, the whole text box (rows of `lineHeight`, name box) otherwise.
  Band StyledBand(int top, int width, int lineHeight, int subtitleHeight, int monitorLeft,
                  int monitorWidth) const;
  void OnFirstLineLeft();
  void HideOverlay();
  bool FollowsSubtitle() const;
  void OnOverlayPressed();
  // Tells the user why nothing is recognised; the capture goes on in case it recovers.
  void ReportCaptureProblem(const QString& message);
  // One line in the control window while the game's window cannot be found, not a box a cycle.
  // After each copy of the band: the overlay follows the band where the game's window moved, and
  // the status line names the window read, or says that none is found.
  void FollowTheWindowRead();

  Parts parts_;
  const ScreenSource& screen_;
  std::function<TunerValues()> tunerFields_;
  CaptureCycle cycle_;
  QTimer hideTimer_;
  QImage idlePicture_;
  bool liveRunning_ = false;
  bool scanRecording_ = false;
  // No translation is shown.
  bool overlayHidden_ = false;
  // The user hid the overlay: translations are painted but not shown.
  bool overlayMuted_ = false;
  bool windowMissingShown_ = false;
  bool desktopUnreadableShown_ = false;
  QString windowTitleShown_;
  QPoint bandShift_;
  qint64 overlayShownAt_ = 0;
  int monitorLeft_ = 0;
  // The first database error of the lookups of the current cycle.
  QString lookupFailure_;
};
