#pragma once

#include <QString>
#include <array>

// Text rules that make a recognised line and a stored line comparable. Lines already stored in
// translation files went through exactly these rules, so they must not change.

// Sentence endings a line may carry; the index is what a line's column `e` stores.
extern const std::array<QString, 8> EndingTable;

// Cleans the raw engine output of one line (page-end characters, stray spaces and punctuation).
QString NormaliseOcrText(const QString& raw);

// Index into EndingTable of the one ending the text carries; 0 for none.
int DetectEnding(const QString& text);

// Removes the ending with that index without checking that the text really carries it.
QString StripEnding(const QString& text, int endingIndex);

// The text without its detected ending: the form stored in column `so` and used for lookups.
QString LineKey(const QString& text);

// "name: text", the text alone when there is no name, nothing when there is no text.
QString PrefixSpeaker(const QString& text, const QString& speakerName);
