#pragma once

#include <istream>
#include <string>

struct Pix;

// The helper's side of its requests: one line image path per input line.

// The next request's image path, without a CR before the line end; false at the end of input.
bool ReadRequest(std::istream& in, std::string* imagePath);

// The image at the path, decoded only when its header shows a size a line image can have (decoding
// a huge picture would take gigabytes); null when it cannot be read or is too large. The caller
// frees it with pixDestroy.
Pix* LoadLineImage(const std::string& imagePath);
