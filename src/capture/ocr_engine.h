#pragma once

#include <QString>

// Seam over the text recognition; the real engines run Tesseract, tests script the texts.
class OcrEngine {
 public:
  virtual ~OcrEngine() = default;
  // Reads "data/resized<lineNumber>.jpg" (relative to the working folder) and returns its
  // normalised text, "" when nothing was read. Blocking; called on a worker thread, one call at
  // a time.
  virtual QString ReadLine(int lineNumber) = 0;
};

// The line image the engine reads for a line number, relative to the working folder.
QString LineImagePath(int lineNumber);
