/*
 * Cuts a text longer than kShownTextLimit to its beginning and appends the note, filled with the
 * shown and full lengths.
 */
#include "info/shown_text.h"

#include "settings/language_table.h"

ShownText TextToShow(const QString& text, const LanguageTable& texts) {
  if (text.size() <= kShownTextLimit) return {text, false};
  // Never between the two halves of a surrogate pair.
  qsizetype end = kShownTextLimit;
  // Example: a high surrogate at index 19999 makes end 19999, so the pair stays whole.
  if (text.at(end - 1).isHighSurrogate()) --end;
  return {text.left(end) + "\n\n" +
              texts.uiText(UiText::kCappedTextNote)
                  .arg(QString::number(end), QString::number(text.size())),
          true};
}
