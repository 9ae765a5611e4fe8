// varnolet-ocr keeps the Tesseract library loaded, so that reading a line costs only the
// recognition, not the start of a program and the load of its model.
//
// Each request is one line on standard input: the path of a line image. Each reply on standard
// output is the text the command-line engine prints for that image with "--psm 7 lumcfg",
// followed by one NUL byte, which the text never contains. An image that cannot be read, or that
// is larger than a line image can be, gives an empty reply. The program ends when its standard
// input closes; it exits with kOcrModelMissingExitCode when the English model cannot be loaded.

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "capture/ocr_helper_protocol.h"
#include "line_request.h"

namespace {

// Relative to the working folder, as the command-line engine finds "lumcfg" in its own.
constexpr char kConfigPath[] = "data/tesseract/lumcfg";

bool StartEngine(tesseract::TessBaseAPI& engine) {
  std::string config = kConfigPath;
  char* configs[] = {config.data()};
  if (engine.Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY, configs, 1, nullptr, nullptr, false) !=
      0) {
    return false;
  }
  // Like the command-line engine: a mode set by the configuration file wins over "--psm 7".
  if (engine.GetPageSegMode() == tesseract::PSM_SINGLE_BLOCK) {
    engine.SetPageSegMode(tesseract::PSM_SINGLE_LINE);
  }
  return true;
}

std::string Recognise(tesseract::TessBaseAPI& engine, const std::string& imagePath) {
  Pix* image = LoadLineImage(imagePath);
  if (image == nullptr) return {};
  engine.SetInputName(imagePath.c_str());
  engine.SetImage(image);
  std::string text;
  if (engine.Recognize(nullptr) >= 0) {
    const std::unique_ptr<char[]> utf8(engine.GetUTF8Text());
    if (utf8) text = utf8.get();
  }
  engine.Clear();
  pixDestroy(&image);
  return text;
}

}  // namespace

int main() {
  // Leptonica's informational messages would only clutter the caller's error output.
  setMsgSeverity(L_SEVERITY_ERROR);
  tesseract::TessBaseAPI engine;
  if (!StartEngine(engine)) {
    std::fputs("varnolet-ocr: could not load the English model\n", stderr);
    return kOcrModelMissingExitCode;
  }
  std::string imagePath;
  while (ReadRequest(std::cin, &imagePath)) {
    const std::string text = Recognise(engine, imagePath);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc(kOcrReplyEnd, stdout);
    std::fflush(stdout);
  }
  return 0;
}
