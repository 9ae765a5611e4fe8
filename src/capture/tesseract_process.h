#pragma once

#include <QByteArray>
#include <QString>

#include "capture/ocr_engine.h"

// Runs the Tesseract command-line program once per line image. Works on a thread without an
// event loop. An engine that does not finish within the time limit is killed, so a hung engine
// costs one line, not the translation.
class TesseractProcess : public OcrEngine {
 public:
  explicit TesseractProcess(int timeoutMs = 5000);
  QString ReadLine(int lineNumber) override;
  OcrProblem Unavailable() const override { return unavailable_; }

  // The engine shipped in "data/tesseract" (as an absolute path, since the engine runs in that
  // folder) when it is there, else "tesseract" from the PATH.
  static QString ProgramPath();
  // The engine's standard output, decoded as UTF-8, each line with carriage returns dropped, a
  // vertical bar standing for the word I read as I, and normalised; the lines that keep any text
  // are joined with "\n" (one for a line image, one per row of a text box).
  static QString CollectOutput(const QByteArray& standardOutput);

 private:
  int timeoutMs_;
  OcrProblem unavailable_;
};
