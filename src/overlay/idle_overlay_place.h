#pragma once

#include <QRect>
#include <optional>
#include <vector>

// Where the idle overlay stands while nothing is translated: at `wanted` when that covers none of
// the program's own windows (their frames), else at the nearest place inside `area` (the
// monitor's) that covers none, moved along its edges; nullopt when there is no such place.
std::optional<QPoint> IdleOverlayPlace(const QRect& wanted, const QRect& area,
                                       const std::vector<QRect>& ownWindows);
