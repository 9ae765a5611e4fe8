#pragma once

#include <QString>
#include <QStringList>

class QProcess;
class QProcessEnvironment;

// Seam over the text recognition; the real engines run Tesseract, tests script the texts.
// Why an engine cannot read at all, for the user: a UI text and the values of its %1, %2.
struct OcrProblem {
  int textKey = 0;  // 0 while the engine works
  QStringList values;
  bool none() const { return textKey == 0; }
};

// UI text keys of the problems.
inline constexpr int kOcrProgramNotStartedText = 138;
inline constexpr int kOcrHelperNotStartedText = 139;
inline constexpr int kOcrHelperEndsAtOnceText = 140;
inline constexpr int kOcrModelMissingText = 141;

class OcrEngine {
 public:
  virtual ~OcrEngine() = default;
  // Reads the line image of `lineNumber` (LineImagePath) and returns its normalised text, "" when
  // nothing was read. Blocking; called on a worker thread, one call at
  // a time.
  virtual QString ReadLine(int lineNumber) = 0;
  // Why the engine cannot read anything at all (its program or model is missing); none while it
  // works. Read between reads only.
  virtual OcrProblem Unavailable() const { return {}; }
};

// The line image the engine reads for a line number, relative to the working folder:
// "data/resized<lineNumber>-<process id>.jpg".
QString LineImagePath(int lineNumber);

// The environment Tesseract runs in: OpenMP's threads only slow down the short single-line reads
// on small machines, and the library reads the limit when it loads.
QProcessEnvironment OcrEngineEnvironment();

// Ends an engine process that may still run, waiting a moment for it to go.
void KillEngine(QProcess& engine);
