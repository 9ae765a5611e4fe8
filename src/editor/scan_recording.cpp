/*
 * Drives the scan through Editing, Recording and Reviewing, starting and ending the capture on the
 * switches and passing recognised texts on as entries only while recording; each change of state
 * is announced through stateChanged.
 */
#include "editor/scan_recording.h"

ScanRecording::ScanRecording(ScanCapture& capture, QObject* parent)
    : QObject(parent), capture_(capture) {}

bool ScanRecording::ToggleScan() {
  // A review ends only through EndScanView; toggling during it is refused.
  if (state_ == State::Reviewing) return false;
  if (!capture_.CheckMonitorResolution()) return false;
  // The first line recognised after the switch is always new.
  capture_.ResetRecognition();
  if (state_ == State::Recording) {
    capture_.EndScanCapture();
    SetState(State::Reviewing);
    return true;
  }
  emit entriesCleared();
  capture_.StartScanCapture();
  SetState(State::Recording);
  return true;
}

void ScanRecording::AddRecognised(int line, const QString& text) {
  if (state_ != State::Recording || text.isEmpty()) return;
  emit entryAdded({text, line == 2 ? 1 : 0});
}

void ScanRecording::EndScanView() {
  if (state_ != State::Reviewing) return;
  SetState(State::Editing);
}

void ScanRecording::SetState(State state) {
  state_ = state;
  emit stateChanged(state);
}
