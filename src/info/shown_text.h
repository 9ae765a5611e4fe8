#pragma once

#include <QString>

class LanguageTable;

// Laying out a text takes time that grows faster than its length (a megabyte without spaces
// froze a window for over a minute), so a text box shows at most this many characters.
inline constexpr qsizetype kShownTextLimit = 20000;

// What a text box shows of a text from the file: the text itself, or its beginning with a note
// that says how much of it is shown.
struct ShownText {
  QString text;
  bool capped = false;
};

ShownText TextToShow(const QString& text, const LanguageTable& texts);
