#pragma once

#include <chrono>
#include <functional>

struct wl_display;

// Sends what was asked of the compositor and handles its events until `done` says so or the
// deadline passes: a compositor that stops answering must not hold up the caller. False on the
// deadline or a broken connection.
bool DispatchUntil(wl_display* display, const std::function<bool()>& done,
                   std::chrono::steady_clock::time_point deadline);

// Sends what was asked and handles the events that have already come, without waiting for more.
// False on a broken connection.
bool DispatchArrived(wl_display* display);

// Until the compositor has handled every request sent so far, and the events they brought have
// been handled here.
bool RoundTrip(wl_display* display, std::chrono::steady_clock::time_point deadline);
