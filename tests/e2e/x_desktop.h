#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <optional>

// The real X desktop the end-to-end tests run on: screen copies, window lookup and mouse clicks
// through xdotool, so the program under test is driven as a user would drive it.
namespace x_desktop {

QImage Grab(const QRect& rect);
// The visible window of the process with this client size, polled until the timeout.
std::optional<QRect> WaitForWindow(qint64 pid, const QSize& size, int timeoutMs);
void Click(const QPoint& point);
// Runs xdotool; its standard output.
QString Xdotool(const QStringList& arguments);

}  // namespace x_desktop
