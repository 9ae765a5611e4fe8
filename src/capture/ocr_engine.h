#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "capture/ocr_helper_protocol.h"
#include "settings/ui_text.h"

class QImage;
class QProcess;
class QProcessEnvironment;

// Why an engine cannot read at all, for the user: a UI text and the values of its %1, %2.
struct OcrProblem {
  std::optional<UiText> text;  // none while the engine works
  QStringList values;
  bool none() const { return !text; }
};

// Seam over the text recognition; the real engines run Tesseract, tests script the texts.

class OcrEngine {
 public:
  virtual ~OcrEngine() = default;
  // Reads the line image of `lineNumber` (LineImagePath) and returns its normalised text, "" when
  // nothing was read. Blocking; called on a worker thread, one call at a time.
  virtual QString ReadLine(int lineNumber) = 0;
  // Whether the engine reads the line image files. One that does not is handed each line as
  // 8-bit grey pixels, kPixelLineHeight rows high, through ReadPixels instead: no file is
  // written, encoded or decoded for it. A line image or pixels several times that high hold the
  // rows of a text box stacked: their texts come one per row, separated by "\n".
  virtual bool ReadsLineImageFiles() const { return true; }
  virtual QString ReadPixels(const QImage& greyLine);
  // Why the engine cannot read anything at all (its program or model is missing); none while it
  // works. Read between reads only.
  virtual OcrProblem Unavailable() const { return {}; }
};

// Height of the line handed to an engine as pixels. Tesseract's time grows with the area; at 40
// rows it reads every test and demo line as it reads the 100-row files, where 50 and 36 rows each
// misread a short line ("Yes...") and 31 rows two dots.
inline constexpr int kPixelLineHeight = kOcrRowHeight;

// The line image the engine reads for a line number, relative to the working folder:
// "data/resized<lineNumber>-<process id>.jpg".
QString LineImagePath(int lineNumber);

// The environment Tesseract runs in: OpenMP's threads only slow down the short single-line reads
// on small machines, and the library reads the limit when it loads.
QProcessEnvironment OcrEngineEnvironment();

// Ends an engine process that may still run, waiting a moment for it to go.
void KillEngine(QProcess& engine);
