#pragma once

#include <QPoint>
#include <QString>
#include <optional>
#include <vector>

#include "platform/monitor_list.h"

class LanguageTable;

// The monitor list as the user sees it: "Monitor č.1", "Monitor č.2", ... in table order.
std::vector<QString> MonitorLabels(const LanguageTable& texts, size_t count);

// The chosen monitor, or nullopt when nothing (or a position beyond the table) is chosen.
std::optional<Monitor> ChosenMonitor(const std::vector<Monitor>& monitors, int position);

// The monitor the overlay goes on: the chosen one, else the first, so that an overlay without a
// chosen monitor is still on a screen and can be dragged; nullopt only without monitors.
std::optional<Monitor> OverlayMonitor(const std::vector<Monitor>& monitors, int position);

// Top-left of the overlay: centred on the chosen monitor, at the configuration's absolute y.
// With no monitor chosen every monitor value reads as 0. An overlay enlarged by the desktop's
// `scale` grows around the row a one-row translation is drawn in, so the translation stays where
// the configuration puts it relative to the game.
QPoint OverlayPosition(const std::optional<Monitor>& chosen, int overlayTop, double scale = 1);

// The box text when the chosen monitor does not have the configuration's resolution.
QString ResolutionMismatchMessage(const LanguageTable& texts, int monitorWidth, int monitorHeight,
                                  int configWidth, int configHeight);
