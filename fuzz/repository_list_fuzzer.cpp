// The repository list comes from a server: any bytes must parse, and a name accepted as safe
// must never lead out of the translation folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "online/repository_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray list(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  for (const TranslationRow& row : ParseRepositoryList(list)) {
    if (!IsSafeTranslationName(row.name)) continue;
    if (row.name.contains(u'/') || row.name.contains(u'\\') || row.name.startsWith(u'.') ||
        row.name.contains(QLatin1String("..")) || row.name.size() > kMaxTranslationNameLength) {
      std::abort();
    }
  }
  return 0;
}
