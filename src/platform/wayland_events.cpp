/*
 * Event loops built on libwayland's prepare-read rules: every successful wl_display_prepare_read
 * is matched by one read_events or cancel_read, queued events are dispatched before reading, and
 * requests are flushed before waiting. DispatchUntil polls up to a deadline, DispatchArrived never
 * waits, and RoundTrip waits for a sync callback through DispatchUntil.
 */
#include "platform/wayland_events.h"

#include <poll.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>

namespace {

// Rounded up, so 2.4 ms left waits 3 ms rather than waking early and spinning. A passed deadline
// gives 0, and poll then returns at once.
int MsUntil(std::chrono::steady_clock::time_point deadline) {
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

}  // namespace

bool DispatchUntil(wl_display* display, const std::function<bool()>& done,
                   std::chrono::steady_clock::time_point deadline) {
  while (true) {
    if (wl_display_dispatch_pending(display) < 0) return false;
    if (done()) return true;
    // Events already read wait in the queue: handle them first.
    if (wl_display_prepare_read(display) != 0) continue;
    // A full socket keeps some requests here; they go out once it can be written to again.
    const bool sent = wl_display_flush(display) >= 0;
    // EAGAIN means a full socket, not a broken one, so the wait below also asks for POLLOUT.
    if (!sent && errno != EAGAIN) {
      wl_display_cancel_read(display);
      return false;
    }
    pollfd socket{wl_display_get_fd(display), static_cast<short>(POLLIN | (sent ? 0 : POLLOUT)), 0};
    const int ready = ::poll(&socket, 1, MsUntil(deadline));
    if (ready > 0 && (socket.revents & POLLIN) != 0) {
      if (wl_display_read_events(display) < 0) return false;
      continue;
    }
    wl_display_cancel_read(display);
    // Interrupted by a signal: wait again, with the time left recomputed.
    if (ready < 0 && errno == EINTR) continue;
    // Otherwise only writable: what was kept goes out at the next turn.
    if (ready <= 0 || (socket.revents & (POLLERR | POLLHUP)) != 0) return false;
  }
}

bool DispatchArrived(wl_display* display) {
  // A nonzero return means events are already queued, so they are dispatched and the read prepared
  // again.
  while (wl_display_prepare_read(display) != 0) {
    if (wl_display_dispatch_pending(display) < 0) return false;
  }
  if (wl_display_flush(display) < 0 && errno != EAGAIN) {
    wl_display_cancel_read(display);
    return false;
  }
  pollfd socket{wl_display_get_fd(display), POLLIN, 0};
  // Zero timeout: only what is on the socket now is read.
  if (::poll(&socket, 1, 0) > 0 && (socket.revents & POLLIN) != 0) {
    if (wl_display_read_events(display) < 0) return false;
  } else {
    wl_display_cancel_read(display);
  }
  // Dispatches the events just read.
  return wl_display_dispatch_pending(display) >= 0;
}

bool RoundTrip(wl_display* display, std::chrono::steady_clock::time_point deadline) {
  bool handled = false;
  static const wl_callback_listener kListener = {
      [](void* data, wl_callback*, uint32_t) { *static_cast<bool*>(data) = true; }};
  // The compositor answers sync only after handling every earlier request; its done event sets
  // handled.
  wl_callback* callback = wl_display_sync(display);
  wl_callback_add_listener(callback, &kListener, &handled);
  const auto called = [&] { return handled; };
  const bool answered = DispatchUntil(display, called, deadline);
  // Destroyed whether or not done came, before handled goes out of scope.
  wl_callback_destroy(callback);
  return answered;
}
