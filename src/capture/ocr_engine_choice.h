#pragma once

#include <QString>
#include <memory>

#include "capture/ocr_engine.h"

// The engine the setting `ocr_engine` names: "process" starts Tesseract once per line; "resident"
// and any other value give the resident engine, the default.
std::unique_ptr<OcrEngine> MakeOcrEngine(const QString& settingValue);
