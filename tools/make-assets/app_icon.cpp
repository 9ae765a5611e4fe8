#include "app_icon.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QtEndian>
#include <vector>

namespace {

constexpr int kHeaderSize = 6;
constexpr int kEntrySize = 16;

QImage DrawIcon(int size) {
  QImage icon(size, size, QImage::Format_ARGB32);
  icon.fill(Qt::transparent);
  QPainter painter(&icon);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(20, 20, 28));
  painter.drawRoundedRect(QRectF(0, 0, size, size), size / 6.0, size / 6.0);

  QFont font("DejaVu Sans");
  font.setPixelSize(size * 3 / 4);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(QColor(255, 255, 100));
  painter.drawText(QRect(0, -size / 16, size, size), Qt::AlignCenter, "V");
  // A subtitle bar under the letter.
  painter.fillRect(QRectF(size * 0.2, size * 0.8, size * 0.6, size / 10.0), QColor(255, 255, 100));
  return icon;
}

// Qt's ICO writer stores one image per file, so each size is written alone and the single-image
// files are joined: one header, the directory entries with moved offsets, then the image data.
std::optional<QByteArray> SingleImageIco(const QImage& image) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "ico");
  if (!writer.write(image)) return std::nullopt;
  return buffer.data();
}

}  // namespace

std::optional<QByteArray> MakeAppIconFile() {
  std::vector<QByteArray> singles;
  for (int size : {16, 32}) {
    const auto single = SingleImageIco(DrawIcon(size));
    if (!single || single->size() <= kHeaderSize + kEntrySize) return std::nullopt;
    singles.push_back(*single);
  }
  QByteArray header(kHeaderSize, '\0');
  qToLittleEndian<quint16>(1, header.data() + 2);
  qToLittleEndian<quint16>(quint16(singles.size()), header.data() + 4);

  QByteArray entries;
  QByteArray data;
  quint32 offset = kHeaderSize + kEntrySize * quint32(singles.size());
  for (const QByteArray& single : singles) {
    QByteArray entry = single.mid(kHeaderSize, kEntrySize);
    const QByteArray imageData = single.mid(kHeaderSize + kEntrySize);
    qToLittleEndian<quint32>(quint32(imageData.size()), entry.data() + 8);
    qToLittleEndian<quint32>(offset, entry.data() + 12);
    offset += quint32(imageData.size());
    entries += entry;
    data += imageData;
  }
  return header + entries + data;
}
