#pragma once

#include <QString>
#include <QStringList>

// What a hyphen at the end of a row, after a letter and before a small letter, stands for.
enum class RowEndHyphen {
  kPartOfTheWord,  // "double-" over "quote": engines break lines after a word's own hyphen
  kWordBroken,     // "remem-" over "ber": the game hyphenated the word to wrap it
};

// The rows of a sentence that a game wrapped in its text box, as the one line the translation
// file stores: rows are joined with one space, and a row ending in a hyphen after a letter goes on
// without one ("double-quote"), or, for a word the game broke, without the hyphen ("remember").
QString JoinWrappedRows(const QStringList& rows,
                        RowEndHyphen hyphen = RowEndHyphen::kPartOfTheWord);
