#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

#include "e2e/waits.h"

// The real X desktop the end-to-end tests run on: screen copies, window lookup and mouse clicks
// through xdotool, so the program under test is driven as a user would drive it.
namespace x_desktop {

QImage Grab(const QRect& rect);
// Whether a screen pixel is of the overlay's light-yellow translation text.
bool IsTranslationYellow(const QColor& colour);
// How wide the light-yellow translation text within `area` of the screen is; 0 when there is none.
int YellowTextWidth(const QRect& area);
// The same within a picture (of a window's own content, say).
int YellowTextWidth(const QImage& picture);
// Pixels of a picture that are nearly white (a subtitle's letters on the demo's dark scene).
int BrightPixels(const QImage& picture);
// The visible window of the process with this client size, polled until the timeout.
std::optional<QRect> WaitForWindow(qint64 pid, const QSize& size, int timeoutMs = kDeadlineMs);
// Geometries of the process's visible windows right now.
std::vector<QRect> VisibleWindows(qint64 pid);
// The native id and geometry of the process's visible window of this size.
std::optional<std::pair<quintptr, QRect>> VisibleWindowOfSize(qint64 pid, const QSize& size);
// Gives the process's visible window the keyboard focus (there is no window manager to do it)
// and presses the key there.
void PressKeyIn(qint64 pid, const QString& key);
void Click(const QPoint& point);
// The geometry `xdotool getwindowgeometry --shell` printed.
std::optional<QRect> ParseWindowGeometry(const QString& shellOutput);
// Runs xdotool; its standard output.
QString Xdotool(const QStringList& arguments);

}  // namespace x_desktop
