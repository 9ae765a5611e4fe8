#include "info/shown_text.h"

#include "settings/language_table.h"

namespace {

// UI text key
constexpr int kCappedNote = 212;

}  // namespace

ShownText TextToShow(const QString& text, const LanguageTable& texts) {
  if (text.size() <= kShownTextLimit) return {text, false};
  // Never between the two halves of a surrogate pair.
  qsizetype end = kShownTextLimit;
  if (text.at(end - 1).isHighSurrogate()) --end;
  return {text.left(end) + "\n\n" +
              texts.uiText(kCappedNote).arg(QString::number(end), QString::number(text.size())),
          true};
}
