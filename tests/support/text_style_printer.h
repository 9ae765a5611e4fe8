#pragma once

#include <ostream>

#include "translation/text_style.h"

// Lets GoogleTest print a style readably in failure messages.
inline void PrintTo(const TextStyle& style, std::ostream* out) {
  *out << "{alignment " << static_cast<int>(style.alignment) << ", rows " << style.rows
       << ", rowSpacing " << style.rowSpacing << ", ink " << static_cast<int>(style.ink)
       << ", colour " << std::hex << style.colour << std::dec << ", nameBoxAbove "
       << style.nameBoxAbove << ", settleMs " << style.settleMs << '}';
}
