#pragma once

#include <QImage>
#include <QObject>
#include <QTimer>
#include <memory>
#include <vector>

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
    double overlayScale = 1;  // the desktop's, which the overlay follows
  };

  explicit TunerMode(const Parts& parts, QObject* parent = nullptr);
  ~TunerMode() override;

  void DrawPreview();
  // The screen could not be copied: live translation stops and the tuner's text field says why.
  void ShowGrabFailure();
  TunerWindow& window() { return *window_; }

  // "Find the text": copies of the chosen monitor, kFindCopies of them kFindPauseMs apart, then
  // the layout found in them, its band in the fields and its style in a message.
  static constexpr int kFindCopies = 6;
  static constexpr int kFindPauseMs = 500;
  void FindText();

 private:
  void TakeCopyForFinding();
  void ProposeLayout();

  Parts parts_;
  std::unique_ptr<TunerWindow> window_;
  QTimer findTimer_;
  std::vector<QImage> copies_;
};
