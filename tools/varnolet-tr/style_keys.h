#pragma once

#include <QString>

#include "translation/text_style.h"

// The keys of a configuration's text style in the text form (see translation_source.h): align,
// rows, row_spacing, ink, name_box_above and settle_ms.

bool IsStyleKey(const QString& key);

// Reads `value` of the style key `key` (one for which IsStyleKey holds) into `style`; the
// problem with the value, empty when it was read.
QString ReadStyleKey(const QString& key, const QString& value, TextStyle* style);

// One "key = value" line for each value that differs from the default style's, in the order
// above.
QString FormatStyleKeys(const TextStyle& style);
