/*
 * Checks that a typed integer fits in int and builds the localised refusal naming the field, the
 * trimmed input and the int limits.
 */
#include "settings/typed_number.h"

#include <limits>

#include "settings/key_value_file.h"
#include "settings/language_table.h"

std::optional<int> ReadTypedNumber(const QString& text) {
  const qint64 value = ReadLeadingInteger(text);
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
    return std::nullopt;
  }
  return static_cast<int>(value);
}

QString OutOfRangeText(const LanguageTable& texts, const QString& label, const QString& typed) {
  // The text takes four arguments in order: label, input, minimum, maximum.
  return texts.uiText(UiText::kOutOfRange)
      .arg(label, typed.trimmed(), QString::number(std::numeric_limits<int>::min()),
           QString::number(std::numeric_limits<int>::max()));
}
