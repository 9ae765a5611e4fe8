// The text form of a translation is written by hand: any text must parse or be refused with a
// reason, and whatever parses must format to a text that reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "translation_source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text =
      QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const SourceParseResult parsed = ParseTranslationSource(text);
  if (!parsed.source) {
    if (parsed.error.isEmpty()) std::abort();
    return 0;
  }
  // Formatting writes the configurations in name order; everything else keeps its order.
  TranslationSource expected = *parsed.source;
  SortConfigsByName(expected.configs);
  const SourceParseResult reread = ParseTranslationSource(FormatTranslationSource(expected));
  if (!reread.source || !(*reread.source == expected)) std::abort();
  return 0;
}
