/*
 * Builds the recognition engine a setting names: only the exact value "process" gives
 * TesseractProcess.
 */
#include "capture/ocr_engine_choice.h"

#include "capture/resident_ocr.h"
#include "capture/tesseract_process.h"

std::unique_ptr<OcrEngine> MakeOcrEngine(const QString& settingValue) {
  if (settingValue == QStringLiteral("process")) return std::make_unique<TesseractProcess>();
  // Empty, unknown or differently cased values all get ResidentOcr.
  return std::make_unique<ResidentOcr>();
}
