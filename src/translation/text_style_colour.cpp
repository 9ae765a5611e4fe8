/*
 * Converts between an opaque QRgb and its "#rrggbb" text, reading either case with blanks around.
 */
#include "translation/text_style_colour.h"

#include <QRegularExpression>

std::optional<QRgb> ColourFromText(const QString& text) {
  static const QRegularExpression form(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
  const QString trimmed = text.trimmed();
  if (!form.match(trimmed).hasMatch()) return std::nullopt;
  // e.g. " #1A2b3C " gives 0xff1a2b3c.
  return 0xff000000 | trimmed.mid(1).toUInt(nullptr, 16);
}

QString ColourText(QRgb colour) {
  return QStringLiteral("#%1").arg(colour & RGB_MASK, 6, 16, QLatin1Char('0'));
}
