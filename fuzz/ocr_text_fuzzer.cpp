// The engine's output is outside input to the text rules; the stored key and ending of a line
// must always give its text back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "text/ocr_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString raw =
      QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  for (const QString& text : {raw, NormaliseOcrText(raw)}) {
    const int ending = DetectEnding(text);
    if (ending < 0 || ending >= static_cast<int>(EndingTable.size())) std::abort();
    if (LineKey(text) + EndingTable[ending] != text) std::abort();
    PrefixSpeaker(text, raw);
  }
  return 0;
}
