#pragma once

#include <QByteArray>

// How much the desktop asks its X programs to enlarge what they draw (its Xft.dpi over 96): 2
// where the programs scale themselves on a high-density screen, as KDE Plasma's XWayland and
// GNOME on X11 at 200 % ask. Games drawn at the screen's full resolution look that much larger,
// so the overlay follows. 1 where the desktop says nothing (one file per platform).
double DesktopScale();

// The scale an X resource database names by its Xft.dpi line; 1 when it names none, or a value
// outside 1 to 4 times 96.
double ScaleFromXResources(const QByteArray& resources);
