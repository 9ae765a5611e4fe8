#pragma once

#include <QByteArray>
#include <QString>

// A copy of the system's DejaVu Sans whose family is `family` (11 ASCII characters, as long as
// "DejaVu Sans"), so that only the process that loads this file knows the font. Empty when the
// system font is missing.
QByteArray RenamedFont(const QString& family);
