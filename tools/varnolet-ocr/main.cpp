// varnolet-ocr keeps the Tesseract library loaded, so that reading a line costs only the
// recognition, not the start of a program and the load of its model.
//
// Each request is one line on standard input: the path of a line image, or the line itself as grey
// pixels (kOcrPixelsRequest, its size, then the pixels), which spares the caller writing a file
// and the engine decoding one. Each reply on standard output is the text the command-line engine
// prints for that image with "--psm 7 lumcfg" (for stacked rows, row by row), followed by one NUL byte, which the text never
// contains. An image that cannot be read, or that is larger than a line image can be, gives an
// empty reply; pixels of such a size are not read, and the program ends after the reply. The
// program ends when its standard input closes; it exits with kOcrModelMissingExitCode when the
// English model cannot be loaded.

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "capture/ocr_helper_protocol.h"
#include "line_request.h"

namespace {

// Relative to the working folder, as the command-line engine finds "lumcfg" in its own.
constexpr char kConfigPath[] = "data/tesseract/lumcfg";
// Tesseract's stand-in for an image without a resolution, as the JPEG line images are.
constexpr int kAssumedResolution = 70;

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

// The text of the image the engine was given.
std::string RecogniseSetImage(tesseract::TessBaseAPI& engine) {
  std::string text;
  if (engine.Recognize(nullptr) >= 0) {
    const std::unique_ptr<char[]> utf8(engine.GetUTF8Text());
    if (utf8) text = utf8.get();
  }
  engine.Clear();
  return text;
}

bool HoldsStackedRows(int height) { return height > kOcrRowHeight && height % kOcrRowHeight == 0; }

// Stacked rows are read one by one, each given to the engine as an image of its own (a rectangle
// of the whole image threw the first row's reading off), and each reply row ends with a line
// feed as the engine's own text of a line does.
template <typename SetRow>
std::string RecogniseRows(tesseract::TessBaseAPI& engine, int height, SetRow setRow) {
  std::string text;
  for (int top = 0; top < height; top += kOcrRowHeight) {
    setRow(top);
    std::string row = RecogniseSetImage(engine);
    if (row.empty() || row.back() != '\n') row += '\n';
    text += row;
  }
  return text;
}

std::string RecogniseFile(tesseract::TessBaseAPI& engine, const std::string& imagePath) {
  Pix* image = LoadLineImage(imagePath);
  if (image == nullptr) return {};
  engine.SetInputName(imagePath.c_str());
  const int width = int(pixGetWidth(image));
  const int height = int(pixGetHeight(image));
  std::string text;
  if (HoldsStackedRows(height)) {
    text = RecogniseRows(engine, height, [&](int top) {
      Box* band = boxCreate(0, top, width, kOcrRowHeight);
      Pix* row = pixClipRectangle(image, band, nullptr);
      engine.SetImage(row);
      pixDestroy(&row);
      boxDestroy(&band);
    });
  } else {
    engine.SetImage(image);
    text = RecogniseSetImage(engine);
  }
  pixDestroy(&image);
  return text;
}

// Reads the pixels announced by `request`. False when their size is not that of a line image:
// they are then left unread, and nothing after them can be understood.
bool RecognisePixels(tesseract::TessBaseAPI& engine, const std::string& request,
                     std::string* text) {
  std::istringstream header(request.substr(sizeof(kOcrPixelsRequest) - 1));
  int width = 0, height = 0;
  if (!(header >> width >> height) || width <= 0 || height <= 0 || width > kOcrMaxImageWidth ||
      height > kOcrMaxImageHeight) {
    return false;
  }
  std::vector<unsigned char> pixels(static_cast<size_t>(width) * height);
  if (!std::cin.read(reinterpret_cast<char*>(pixels.data()), std::streamsize(pixels.size()))) {
    return false;
  }
  const auto setRows = [&](int top, int rows) {
    engine.SetImage(pixels.data() + static_cast<size_t>(top) * width, width, rows, 1, width);
    // What the engine assumes for the line image files, which carry no resolution.
    engine.SetSourceResolution(kAssumedResolution);
  };
  if (HoldsStackedRows(height)) {
    *text = RecogniseRows(engine, height, [&](int top) { setRows(top, kOcrRowHeight); });
  } else {
    setRows(0, height);
    *text = RecogniseSetImage(engine);
  }
  return true;
}

bool IsPixelsRequest(const std::string& request) {
  return request.rfind(std::string(kOcrPixelsRequest) + ' ', 0) == 0;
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
  std::string request;
  while (ReadRequest(std::cin, &request)) {
    std::string text;
    bool understood = true;
    if (IsPixelsRequest(request)) {
      understood = RecognisePixels(engine, request, &text);
    } else {
      text = RecogniseFile(engine, request);
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc(kOcrReplyEnd, stdout);
    std::fflush(stdout);
    if (!understood) return 1;
  }
  return 0;
}
