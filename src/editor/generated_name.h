#pragma once

#include <QString>

// A placeholder name for a new category or character: the prefix, a blank and a random number
// from 0 to 10000, so that several new rows are told apart until the translator renames them.
QString GeneratedName(const QString& prefix);
