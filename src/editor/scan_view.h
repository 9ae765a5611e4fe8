#pragma once

#include <QImage>
#include <QObject>

#include "editor/scan_recording.h"

class Dialogs;
class Editor;
class EditorWindow;
class LanguageTable;
class TranslationFile;

// The scan in the editor window: the scan button and its caption, the scan list in place of the
// line list, the live strips of both lines, and the insertion of the chosen entries.
class ScanView : public QObject {
  Q_OBJECT

 public:
  ScanView(Editor& editor, ScanRecording& scan, TranslationFile& file, Dialogs& dialogs,
           const LanguageTable& texts, QObject* parent = nullptr);

  // The cleaned strip of line 1 or 2 while the capture runs, or no strip once the line is gone.
  void ShowLineImage(int line, const QImage& strip);
  void ClearLineImage(int line);
  // Says in the scan area whether one of Varnolet's windows covers the band the screen copy reads.
  void ShowBandCovered(bool covered);

 private:
  // A scan starts only in a category, once the edited line is settled.
  void ToggleScan();
  void ShowState(ScanRecording::State state);
  void AddEntry(const ScanEntry& entry);
  // Asks before a non-empty scan list is thrown away.
  void DiscardScan();
  // Stores the chosen entries, all or none; false after a reported failure.
  bool InsertSelected();
  void EndScanView();
  void CopyTopmostSelected();

  Editor& editor_;
  EditorWindow& window_;
  ScanRecording& scan_;
  TranslationFile& file_;
  Dialogs& dialogs_;
  const LanguageTable& texts_;
};
