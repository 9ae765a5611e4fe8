#pragma once

#include <QByteArray>
#include <random>

// Reproducible binary noise with NULs but no line break, so it forms one huge unusable line
// (starting with a letter, so that it is neither a comment nor a group line).
inline QByteArray GarbageLine(qsizetype size) {
  std::mt19937 random(20240521);
  std::uniform_int_distribution<int> byte(0, 255);
  QByteArray bytes(size, '\0');
  for (char& c : bytes) {
    const int value = byte(random);
    c = static_cast<char>(value == '\r' || value == '\n' ? 0 : value);
  }
  bytes[0] = 'g';
  return bytes;
}
