#pragma once

#include <QString>

class QColor;
class QFont;
class QImage;
class QPainter;

// Light letters with a dark outline, centred across the painter's picture, stay readable whatever
// lies behind them.
void DrawOutlinedText(QPainter& painter, const QString& text, const QFont& font, int baseline,
                      const QColor& fill);

// Writes how to move the idle overlay under the name on the idle picture, in the user's language:
// the picture itself carries no words but the program's name.
void DrawIdleHint(QImage& picture, const QString& hint);
