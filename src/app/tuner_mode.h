#pragma once

#include <QObject>
#include <memory>

class CaptureConfigs;
class Dialogs;
class LanguageTable;
class LiveTranslation;
class ScreenSource;
class TunerWindow;

// Tuner mode: opens the tuner window beside the control window, lets the capture take its band
// from the tuner's fields, shows each cycle's marked strip and text there, and redraws the
// monitor preview whenever a field changes.
class TunerMode : public QObject {
  Q_OBJECT

 public:
  static constexpr int kRaisedBy = 250;

  struct Parts {
    const LanguageTable& texts;
    Dialogs& dialogs;
    ScreenSource& screen;
    const CaptureConfigs& configs;
    LiveTranslation& live;
  };

  explicit TunerMode(const Parts& parts, QObject* parent = nullptr);
  ~TunerMode() override;

  void DrawPreview();
  // The screen could not be copied: live translation stops and the tuner's text field says why.
  void ShowGrabFailure();
  TunerWindow& window() { return *window_; }

 private:
  Parts parts_;
  std::unique_ptr<TunerWindow> window_;
};
