/*
 * Chooses the title a window is given: empty ones show blank, blank control titles fall back to
 * the program's name.
 */
#include "platform/window_title.h"

QString ShownWindowTitle(const QString& title) {
  return title.isEmpty() ? QStringLiteral("\u200B") : title;
}

QString TitleOrProgramName(const QString& title) {
  return title.trimmed().isEmpty() ? QStringLiteral("Varnolet") : title;
}
