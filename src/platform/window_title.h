#pragma once

#include <QString>

// The title to give a window so that it shows `title` exactly. Qt replaces an empty title with
// the program's name; an empty title becomes a zero-width space, which shows nothing.
QString ShownWindowTitle(const QString& title);

// The control window's title: the translation's, or the program's name while the translation has
// none (an empty entry in the task bar names nothing).
QString TitleOrProgramName(const QString& title);
