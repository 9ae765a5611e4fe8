/*
 * Turns the monitor list into labels, picks the monitor the overlay uses, places the overlay on it
 * and words the resolution warning.
 */
#include "tuning/monitor_selection.h"

#include <cmath>

#include "platform/overlay_geometry.h"
#include "settings/language_table.h"

std::vector<QString> MonitorLabels(const LanguageTable& texts, size_t count) {
  std::vector<QString> labels;
  // Labels count from 1 while positions count from 0, so label i belongs to position i-1.
  for (size_t i = 1; i <= count; ++i)
    labels.push_back(texts.uiText(UiText::kMonitorNumber) + QString::number(i));
  return labels;
}

std::optional<Monitor> ChosenMonitor(const std::vector<Monitor>& monitors, int position) {
  if (position < 0 || position >= static_cast<int>(monitors.size())) return std::nullopt;
  return monitors[position];
}

std::optional<Monitor> OverlayMonitor(const std::vector<Monitor>& monitors, int position) {
  const std::optional<Monitor> chosen = ChosenMonitor(monitors, position);
  // e.g. position -1 with two monitors gives the first; with no monitors it gives nullopt.
  return chosen || monitors.empty() ? chosen : monitors.front();
}

QPoint OverlayPosition(const std::optional<Monitor>& chosen, int overlayTop, double scale) {
  const Monitor monitor = chosen.value_or(Monitor{});
  // At scale 1.5 the window is half again as large, and its top moves up by half of
  // kOneRowTextTop, so the one-row text stays at overlayTop.
  const int grownAbove = static_cast<int>(std::lround(kOneRowTextTop * (scale - 1)));
  return {monitor.left + monitor.width / 2 - ScaledOverlaySize(scale).width() / 2,
          overlayTop - grownAbove};
}

QString ResolutionMismatchMessage(const LanguageTable& texts, int monitorWidth, int monitorHeight,
                                  int configWidth, int configHeight) {
  return texts.uiText(UiText::kResolutionUnsupported) + " (" + QString::number(monitorWidth) + "x" +
         QString::number(monitorHeight) + "), " + texts.uiText(UiText::kResolutionMustBe) + " " +
         QString::number(configWidth) + "x" + QString::number(configHeight) + ".";
}
