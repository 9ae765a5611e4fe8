#pragma once

#include <QObject>
#include <QString>

#include "editor/scan_insertion.h"

// What scan recording needs of the live capture.
class ScanCapture {
 public:
  virtual ~ScanCapture() = default;
  // Shows its own message when the chosen monitor does not match the configuration.
  virtual bool CheckMonitorResolution() = 0;
  virtual void ResetRecognition() = 0;
  // Capture runs and recognised lines are recorded instead of translated.
  virtual void StartScanCapture() = 0;
  // Recording ends; the capture goes on only for a running live translation.
  virtual void EndScanCapture() = 0;
};

// The editor's scan: Editing → Recording (ToggleScan) → Reviewing (ToggleScan) → Editing
// (EndScanView). While recording, every new recognised text is reported in the order seen.
class ScanRecording : public QObject {
  Q_OBJECT

 public:
  enum class State { Editing, Recording, Reviewing };

  explicit ScanRecording(ScanCapture& capture, QObject* parent = nullptr);

  // Starts or ends the recording; false when the monitor check refused it.
  bool ToggleScan();
  // A new text of line 1 or 2 from the capture; kept only while recording.
  void AddRecognised(int line, const QString& text);
  void EndScanView();

  State state() const { return state_; }
  bool recording() const { return state_ == State::Recording; }

 signals:
  void stateChanged(ScanRecording::State state);
  void entriesCleared();
  void entryAdded(const ScanEntry& entry);

 private:
  void SetState(State state);

  ScanCapture& capture_;
  State state_ = State::Editing;
};
