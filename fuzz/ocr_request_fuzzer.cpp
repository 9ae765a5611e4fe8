// The OCR helper reads whatever file a request names. The input is the image file; it is asked
// for as a request would ask, and must be read, or refused, without harm.
#include <leptonica/allheaders.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "line_request.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/varnolet-ocr-fuzz-" + std::to_string(getpid()) + ".img";
  static const bool quiet = (setMsgSeverity(L_SEVERITY_NONE), true);
  (void)quiet;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  std::istringstream requests(path + "\r\n");
  std::string imagePath;
  if (!ReadRequest(requests, &imagePath) || imagePath != path) std::abort();
  Pix* image = LoadLineImage(imagePath);
  pixDestroy(&image);
  return 0;
}
