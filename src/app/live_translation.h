#pragma once

#include <QImage>
#include <QObject>
#include <QTimer>
#include <vector>

#include "capture/capture_cycle.h"
#include "platform/monitor_list.h"

class Clock;
class ControlWindow;
class CaptureConfigs;
class Dialogs;
class LanguageTable;
class Lookup;
class OverlayWindow;
class SubtitleRenderer;

// Live translation: Start/Stop from the control window, the capture setup from the active
// configuration and the chosen monitor, painting each new translation into the overlay and
// hiding it after its display time.
class LiveTranslation : public QObject {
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
  };

  LiveTranslation(const Parts& parts, ScreenSource& screen, OcrEngine& ocr,
                  QObject* parent = nullptr);

  void SetIdlePicture(const QImage& picture) { idlePicture_ = picture; }

  void ToggleLive();
  bool StartLive();
  void StopLive();
  void ResetRecognition();
  bool CheckMonitorResolution();

  // Hides the overlay when the translation's display time has passed during live translation.
  void HideExpiredOverlay();

  // The band, shape and scan rows of the next cycle.
  CaptureSetup CurrentSetup() const;

  bool liveRunning() const { return liveRunning_; }
  bool overlayHidden() const { return overlayHidden_; }
  int monitorLeft() const { return monitorLeft_; }
  CaptureCycle& cycle() { return cycle_; }

 signals:
  // The screen could not be copied: the program cannot go on.
  void captureFailed();

 private:
  Monitor ChosenMonitorOrNone() const;
  void OnCycleFinished(const QString& line1, const QString& line2);
  void OnOverlayPressed();
  // Tells the user why nothing is recognised; the capture goes on in case it recovers.
  void ReportCaptureProblem(const QString& message);

  Parts parts_;
  CaptureCycle cycle_;
  QTimer hideTimer_;
  QImage idlePicture_;
  bool liveRunning_ = false;
  bool overlayHidden_ = false;
  qint64 overlayShownAt_ = 0;
  int monitorLeft_ = 0;
};
