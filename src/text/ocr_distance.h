#pragma once

#include <QString>

// How far a recognised line is from a stored key, for finding the line the OCR meant when it
// misread a letter or two. Letters compare without case; the engine's usual confusions (I, l, 1
// and |; O and 0; "rn" for "m"; curly for straight quotes) and a space too many or too few cost
// less than other edits, which cost 1 each.
double OcrEditDistance(const QString& read, const QString& stored);

// The text with every difference OcrEditDistance treats as cheap taken out: lower case, no spaces,
// each family of confusable characters written as one. Texts near each other have much of this
// form in common, which is what an index of keys looks for.
QString FoldOcrConfusions(const QString& text);

// Plain edit distance (insertions, deletions and substitutions of one character, each costing 1,
// case counts): the measure of an engine's character errors.
int EditDistance(const QString& a, const QString& b);
