/*
 * Reads one request path and decodes its image only after the header's dimensions fit the protocol
 * limits.
 */
#include "line_request.h"

#include <leptonica/allheaders.h>

#include "capture/ocr_helper_protocol.h"

bool ReadRequest(std::istream& in, std::string* imagePath) {
  if (!std::getline(in, *imagePath)) return false;
  // Strips the CR left by CRLF line ends, so a path sent from a CRLF stream still names the file.
  if (!imagePath->empty() && imagePath->back() == '\r') imagePath->pop_back();
  return true;
}

Pix* LoadLineImage(const std::string& imagePath) {
  l_int32 format = 0, width = 0, height = 0, bitsPerSample = 0, samplesPerPixel = 0, colormap = 0;
  if (pixReadHeader(imagePath.c_str(), &format, &width, &height, &bitsPerSample, &samplesPerPixel,
                    &colormap) != 0) {
    return nullptr;
  }
  // A zero or negative size read from the header is rejected as well.
  if (width <= 0 || height <= 0 || width > kOcrMaxImageWidth || height > kOcrMaxImageHeight) {
    return nullptr;
  }
  return pixRead(imagePath.c_str());
}
