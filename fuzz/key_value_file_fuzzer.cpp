// The settings file is edited by hand: any bytes must read without harm, and what is written back
// must read back to the same entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "settings/key_value_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const KeyValueFile file = KeyValueFile::Parse(bytes);
  const QByteArray written = file.Serialize();
  if (KeyValueFile::Parse(written).Serialize() != written) std::abort();
  ReadLeadingInteger(QString::fromUtf8(bytes));
  file.ReadInteger(QStringLiteral("monitor"), 0);
  return 0;
}
