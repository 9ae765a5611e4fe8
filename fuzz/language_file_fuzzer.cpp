// A language file comes with a translation download or from a user; the first input line is the
// language code asked for, the rest the file.
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "settings/language_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const QTemporaryDir folder;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const qsizetype lineEnd = bytes.indexOf('\n');
  const QString code = QString::fromUtf8(bytes.left(lineEnd < 0 ? 0 : lineEnd));
  const QString path = LanguageTable::FilePath(code);
  if (!path.isEmpty() && !path.startsWith(QLatin1String("data/lang/language_"))) std::abort();

  const QString file = folder.filePath(QStringLiteral("language.txt"));
  QFile out(file);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
  out.write(bytes.mid(lineEnd + 1));
  out.close();
  LanguageTable table;
  table.Load(file);
  for (int key = LanguageTable::kFirstKey - 1; key <= LanguageTable::kLastKey + 1; ++key) {
    table.uiText(static_cast<UiText>(key));
  }
  return 0;
}
