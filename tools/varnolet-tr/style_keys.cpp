/*
 * Maps each style key of the text form to a pair of functions: one writes the style's value as
 * text, the other checks a value and stores it in the style. The one table kStyleKeys serves
 * IsStyleKey, ReadStyleKey and FormatStyleKeys, so its order is also the order in which keys are
 * written. ReadStyleKey uses the found entry without a null check, so callers must test IsStyleKey
 * first. Each read function returns before it assigns anything, so a rejected value leaves the
 * style unchanged.
 */
#include "style_keys.h"

#include <QStringList>
#include <array>
#include <limits>

#include "translation/text_style_colour.h"

namespace {

// By the enumerators' numbers; the chosen ink is written as its colour.
constexpr std::array<const char*, 3> kAlignmentNames = {"centre", "left", "right"};
constexpr std::array<const char*, 3> kInkNames = {"subtitle", "light", "dark"};

// Linear search with an exact, case-sensitive match: "Left" gives -1, and the readers reject the
// value.
template <size_t kCount>
int IndexOf(const std::array<const char*, kCount>& names, const QString& name) {
  for (size_t i = 0; i < kCount; ++i) {
    if (name == QLatin1String(names[i])) return static_cast<int>(i);
  }
  return -1;
}

QString AlignmentText(const TextStyle& style) {
  return QLatin1String(kAlignmentNames[static_cast<size_t>(style.alignment)]);
}

bool ReadAlignment(const QString& value, TextStyle* style) {
  const int index = IndexOf(kAlignmentNames, value);
  if (index < 0) return false;
  style->alignment = static_cast<TextStyle::Alignment>(index);
  return true;
}

QString InkText(const TextStyle& style) {
  return style.ink == TextStyle::Ink::kChosen
             ? ColourText(style.colour)
             : QString(QLatin1String(kInkNames[static_cast<size_t>(style.ink)]));
}

// A colour is tried before the names, so any value that ColourFromText accepts selects the chosen
// ink and stores the colour.
bool ReadInk(const QString& value, TextStyle* style) {
  if (const std::optional<QRgb> colour = ColourFromText(value)) {
    style->ink = TextStyle::Ink::kChosen;
    style->colour = *colour;
    return true;
  }
  const int index = IndexOf(kInkNames, value);
  if (index < 0) return false;
  style->ink = static_cast<TextStyle::Ink>(index);
  return true;
}

template <int TextStyle::*kField>
QString NumberText(const TextStyle& style) {
  return QString::number(style.*kField);
}

// Both bounds are inclusive. toInt also fails on text that is not a whole number or does not fit
// an int, so "2.5" and "-1" are both rejected for row_spacing.
template <int TextStyle::*kField, int kLeast, int kMost>
bool ReadNumber(const QString& value, TextStyle* style) {
  bool isNumber = false;
  const int number = value.toInt(&isNumber);
  if (!isNumber || number < kLeast || number > kMost) return false;
  style->*kField = number;
  return true;
}

// Upper bound for keys that only have a lower bound; no int can exceed it.
constexpr int kNoLimit = std::numeric_limits<int>::max();

struct StyleKey {
  const char* key;
  const char* takes;  // what the value must be, for the error
  QString (*text)(const TextStyle&);
  bool (*read)(const QString&, TextStyle*);
};

const std::array<StyleKey, 6> kStyleKeys = {{
    {"align", "centre, left or right", AlignmentText, ReadAlignment},
    {"rows", "a whole number from 1 to 4", NumberText<&TextStyle::rows>,
     ReadNumber<&TextStyle::rows, 1, TextStyle::kMaxRows>},
    {"row_spacing", "a whole number of 0 or more", NumberText<&TextStyle::rowSpacing>,
     ReadNumber<&TextStyle::rowSpacing, 0, kNoLimit>},
    {"ink", "subtitle, light, dark or a colour as #rrggbb", InkText, ReadInk},
    {"name_box_above", "a whole number of 0 or more", NumberText<&TextStyle::nameBoxAbove>,
     ReadNumber<&TextStyle::nameBoxAbove, 0, kNoLimit>},
    {"settle_ms", "a whole number of 0 or more", NumberText<&TextStyle::settleMs>,
     ReadNumber<&TextStyle::settleMs, 0, kNoLimit>},
}};

// Points into the static table, so the pointer stays valid; nullptr for an unknown key.
const StyleKey* FindKey(const QString& key) {
  for (const StyleKey& styleKey : kStyleKeys) {
    if (key == QLatin1String(styleKey.key)) return &styleKey;
  }
  return nullptr;
}

}  // namespace

bool IsStyleKey(const QString& key) { return FindKey(key) != nullptr; }

// An empty QString means the value was read. The message quotes the key, the table's description
// of valid values, and the rejected value.
QString ReadStyleKey(const QString& key, const QString& value, TextStyle* style) {
  const StyleKey* styleKey = FindKey(key);
  if (styleKey->read(value, style)) return {};
  return QStringLiteral("\"%1\" must be %2, not \"%3\"")
      .arg(key, QLatin1String(styleKey->takes), value);
}

// Compares the written text, not the fields. InkText ignores the colour unless the ink is chosen,
// so a style whose only difference is a stored colour under a named ink produces no line.
QString FormatStyleKeys(const TextStyle& style) {
  const TextStyle standard;
  QString lines;
  for (const StyleKey& key : kStyleKeys) {
    const QString text = key.text(style);
    if (text != key.text(standard))
      lines += QStringLiteral("%1 = %2\n").arg(QLatin1String(key.key), text);
  }
  return lines;
}
