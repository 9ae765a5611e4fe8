/*
 * Draws the program icon from one set of shapes computed for a given size, and emits it three
 * ways: a raster image, an SVG document and a two-image ICO file. ShapesAt is the only source of
 * geometry. DrawAppIcon paints those shapes, and AppIconSvg writes the same path and rectangles as
 * text at 256 units. MakeAppIconFile draws 16 and 32 pixel images, has Qt write each as a
 * one-image ICO, then merges them under a single header with rewritten directory entries.
 */
#include "app_icon.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QtEndian>
#include <vector>

namespace {

// ICO layout sizes: the file header is 6 bytes (reserved, type, image count) and each directory
// entry is 16 bytes.
constexpr int kHeaderSize = 6;
constexpr int kEntrySize = 16;
// Width and height of the SVG canvas, in user units.
constexpr int kSvgSize = 256;
const QColor kGround(20, 20, 28);
const QColor kYellow(255, 255, 100);

struct IconShapes {
  QRectF ground;
  qreal cornerRadius = 0;
  QPainterPath letter;
  QRectF bar;
};

// Every length scales with size. For size 32: corner radius 5.33, font pixel size 24, and a bar at
// (6.4, 25.6) that is 19.2 wide and 3.2 high.
IconShapes ShapesAt(int size) {
  IconShapes shapes;
  shapes.ground = QRectF(0, 0, size, size);
  shapes.cornerRadius = size / 6.0;
  QFont font("DejaVu Sans");
  // Integer arithmetic truncates, so size 16 gives 12 pixels and size 24 gives 18.
  font.setPixelSize(size * 3 / 4);
  font.setBold(true);
  // The letter is centred in the square lifted by a sixteenth, with the font's line box.
  const QFontMetricsF metrics(font);
  // Horizontal centring uses the advance width of "V", not its ink bounds.
  const QPointF baseline((size - metrics.horizontalAdvance("V")) / 2,
                         -size / 16.0 + (size - metrics.height()) / 2 + metrics.ascent());
  shapes.letter.addText(baseline, font, "V");
  // A subtitle bar under the letter.
  shapes.bar = QRectF(size * 0.2, size * 0.8, size * 0.6, size / 10.0);
  return shapes;
}

// Fixed notation with two decimals, so SVG coordinates never come out in exponent form.
QString Number(qreal value) { return QString::number(value, 'f', 2); }

// Each element adds a command letter and its point. Qt stores a cubic curve as one CurveTo element
// followed by two CurveToData elements, which match no branch and add only coordinates, completing
// "C x1 y1 x2 y2 x y".
QString SvgPathData(const QPainterPath& path) {
  QString data;
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element element = path.elementAt(i);
    if (element.isMoveTo()) {
      data += "M";
    } else if (element.isLineTo()) {
      data += "L";
    } else if (element.isCurveTo()) {
      data += "C";
    }
    data += Number(element.x) + " " + Number(element.y) + " ";
  }
  // Drops the space left after the last coordinate pair.
  return data.trimmed();
}

// Qt's ICO writer stores one image per file, so each size is written alone and the single-image
// files are joined: one header, the directory entries with moved offsets, then the image data.
std::optional<QByteArray> SingleImageIco(const QImage& image) {
  // Returns Qt's whole output for one image (header, one entry, then the image data), or nullopt
  // when the ICO writer fails.
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "ico");
  if (!writer.write(image)) return std::nullopt;
  return buffer.data();
}

}  // namespace

QImage DrawAppIcon(int size) {
  const IconShapes shapes = ShapesAt(size);
  QImage icon(size, size, QImage::Format_ARGB32);
  // Starts transparent so the area outside the rounded corners stays clear.
  icon.fill(Qt::transparent);
  QPainter painter(&icon);
  painter.setRenderHint(QPainter::Antialiasing);
  // No pen, so none of the shapes gets an outline.
  painter.setPen(Qt::NoPen);
  painter.setBrush(kGround);
  painter.drawRoundedRect(shapes.ground, shapes.cornerRadius, shapes.cornerRadius);
  painter.setBrush(kYellow);
  painter.drawPath(shapes.letter);
  painter.fillRect(shapes.bar, kYellow);
  return icon;
}

// The fill rule written for the path is taken from the path itself, so the SVG fills the letter's
// inner areas the same way QPainter does.
QByteArray AppIconSvg() {
  const IconShapes shapes = ShapesAt(kSvgSize);
  const QString ground = kGround.name();
  const QString yellow = kYellow.name();
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" "
             "viewBox=\"0 0 %1 %1\">\n"
             "  <rect width=\"%1\" height=\"%1\" rx=\"%2\" fill=\"%3\"/>\n"
             "  <path d=\"%4\" fill=\"%5\" fill-rule=\"%10\"/>\n"
             "  <rect x=\"%6\" y=\"%7\" width=\"%8\" height=\"%9\" fill=\"%5\"/>\n"
             "</svg>\n")
      .arg(QString::number(kSvgSize), Number(shapes.cornerRadius), ground,
           SvgPathData(shapes.letter), yellow, Number(shapes.bar.x()), Number(shapes.bar.y()),
           Number(shapes.bar.width()), Number(shapes.bar.height()),
           shapes.letter.fillRule() == Qt::WindingFill ? "nonzero" : "evenodd")
      .toUtf8();
}

std::optional<QByteArray> MakeAppIconFile() {
  std::vector<QByteArray> singles;
  for (int size : {16, 32}) {
    const auto single = SingleImageIco(DrawAppIcon(size));
    // A file no longer than a header and one entry carries no image data to copy.
    if (!single || single->size() <= kHeaderSize + kEntrySize) return std::nullopt;
    singles.push_back(*single);
  }
  QByteArray header(kHeaderSize, '\0');
  // Type 1 marks an icon file. The count goes at offset 4, and the reserved first two bytes stay
  // zero.
  qToLittleEndian<quint16>(1, header.data() + 2);
  qToLittleEndian<quint16>(quint16(singles.size()), header.data() + 4);

  QByteArray entries;
  QByteArray data;
  // The first image starts after the header and all entries: 6 + 16 × 2 = 38.
  quint32 offset = kHeaderSize + kEntrySize * quint32(singles.size());
  for (const QByteArray& single : singles) {
    // Width, height and colour fields are kept from Qt's entry. Only the size at offset 8 and the
    // data offset at offset 12 are rewritten.
    QByteArray entry = single.mid(kHeaderSize, kEntrySize);
    const QByteArray imageData = single.mid(kHeaderSize + kEntrySize);
    qToLittleEndian<quint32>(quint32(imageData.size()), entry.data() + 8);
    qToLittleEndian<quint32>(offset, entry.data() + 12);
    // If the 16-pixel data is N bytes, the 32-pixel data starts at 38 + N.
    offset += quint32(imageData.size());
    entries += entry;
    data += imageData;
  }
  return header + entries + data;
}
