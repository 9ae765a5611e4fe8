#pragma once

#include <QString>
#include <optional>

class LanguageTable;

// A number typed into a field, read by ReadLeadingInteger; nullopt when it does not fit in the
// 32 bits every stored value has (it would otherwise be cut to another number).
std::optional<int> ReadTypedNumber(const QString& text);

// The refusal of such a number: the field's label, what was typed and the allowed range.
QString OutOfRangeText(const LanguageTable& texts, const QString& label, const QString& typed);
