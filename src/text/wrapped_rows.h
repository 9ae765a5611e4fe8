#pragma once

#include <QString>
#include <QStringList>

// The rows of a sentence that a game wrapped in its text box, as the one line the translation
// file stores: rows are joined with one space, and a word broken with a hyphen at a row's end
// ("remem-" over "ber") is joined again without it.
QString JoinWrappedRows(const QStringList& rows);
