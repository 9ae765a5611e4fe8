#include "support/renamed_font.h"

#include <QFile>

namespace {

const QString kSourceFont = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
const QString kSourceFamily = QStringLiteral("DejaVu Sans");

QByteArray Utf16BigEndian(const QString& text) {
  QByteArray bytes;
  for (const QChar c : text) bytes.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xff));
  return bytes;
}

}  // namespace

QByteArray RenamedFont(const QString& family) {
  if (family.size() != kSourceFamily.size()) return {};
  QFile file(kSourceFont);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QByteArray bytes = file.readAll();
  // The name table holds the family in Latin-1 (Macintosh entries) and in UTF-16 big-endian
  // (Windows entries); same-length names keep every offset valid.
  bytes.replace(kSourceFamily.toLatin1(), family.toLatin1());
  bytes.replace(Utf16BigEndian(kSourceFamily), Utf16BigEndian(family));
  return bytes;
}
