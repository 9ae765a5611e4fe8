/*
 * Watches an X display through its own xcb connection for map notifications on the root window,
 * then checks each mapped window's geometry and _NET_WM_PID property to find one process's window
 * of a given size. The time returned is the moment its map event was read. On a failed connection
 * the constructor leaves connection_ null; only the destructor checks for that.
 */
#include "x_map_watcher.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// xcb replies are allocated with malloc, so they are owned here and released with std::free.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> Owned(T* reply) {
  return Reply<T>(reply, &std::free);
}

}  // namespace

XMapWatcher::XMapWatcher(const QString& display) {
  xcb_connection_t* connection = xcb_connect(display.toUtf8().constData(), nullptr);
  // xcb_connect returns an object even on failure, and that object must still be disconnected.
  if (xcb_connection_has_error(connection)) {
    xcb_disconnect(connection);
    return;
  }
  connection_ = connection;
  // Every top-level window is a child of the root window: its map events reach the root.
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection_, root, XCB_CW_EVENT_MASK, &mask);
  const char name[] = "_NET_WM_PID";
  auto atom = Owned(xcb_intern_atom_reply(
      connection_, xcb_intern_atom(connection_, 0, std::strlen(name), name), nullptr));
  // Without the atom, pidAtom_ stays 0 and WindowPid's request gets no reply, so it returns 0.
  if (atom) pidAtom_ = atom->atom;
  xcb_flush(connection_);
}

XMapWatcher::~XMapWatcher() {
  if (connection_) xcb_disconnect(connection_);
}

void XMapWatcher::Drain() {
  while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) std::free(event);
}

qint64 XMapWatcher::WindowPid(unsigned window) {
  auto property = Owned(xcb_get_property_reply(
      connection_, xcb_get_property(connection_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1),
      nullptr));
  if (!property || xcb_get_property_value_length(property.get()) < 4) return 0;
  return *static_cast<const uint32_t*>(xcb_get_property_value(property.get()));
}

std::optional<QSize> XMapWatcher::WindowSize(unsigned window) {
  auto geometry =
      Owned(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
  if (!geometry) return std::nullopt;
  return QSize(geometry->width, geometry->height);
}

std::optional<std::chrono::steady_clock::time_point> XMapWatcher::WaitForWindow(
    qint64 pid, const QSize& size, std::chrono::steady_clock::time_point deadline, QString* seen) {
  using std::chrono::steady_clock;
  for (;;) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
      // Taken before the geometry and property round trips, so their cost is not counted in the
      // mapping time.
      const auto mappedAt = steady_clock::now();
      // The high bit marks events sent by another client; masking it counts those maps too.
      const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
      const xcb_window_t window = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
      std::free(event);
      if (!mapped) continue;
      const std::optional<QSize> windowSize = WindowSize(window);
      if (windowSize == size && WindowPid(window) == pid) return mappedAt;
      if (seen && windowSize) {
        *seen += QStringLiteral(" %1x%2").arg(windowSize->width()).arg(windowSize->height());
      }
    }
    if (xcb_connection_has_error(connection_)) return std::nullopt;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady_clock::now());
    // duration_cast truncates, so less than one millisecond left counts as none and the wait ends.
    if (left.count() <= 0) return std::nullopt;
    pollfd descriptor{xcb_get_file_descriptor(connection_), POLLIN, 0};
    // Sleeps until the connection's socket has data or the time left runs out, then the loop reads
    // events again.
    poll(&descriptor, 1, int(left.count()));
  }
}
