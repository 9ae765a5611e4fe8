#include <wayland-client.h>

#include <QPainter>
#include <cstring>
#include <list>
#include <optional>

#include "platform/compositor_capture.h"
#include "platform/output_region.h"
#include "platform/screen_source.h"
#include "platform/wayland_events.h"
#include "platform/wayland_outputs.h"
#include "platform/wayland_shm_buffer.h"
#include "platform/wlr_screencopy_frame.h"
#include "wlr-screencopy-unstable-v1-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"

namespace {

using std::chrono::steady_clock;

// The longest the compositor may take over one copy or over the first look at its globals: the
// copy is made on the GUI thread.
constexpr std::chrono::milliseconds kAnswerTimeout(500);
// The newest protocol versions this side speaks.
constexpr uint32_t kScreencopyVersion = 3;
constexpr uint32_t kXdgOutputVersion = 3;
// Rectangles copied in turn (the change check's band and the reading's) each keep a copy under
// way; one not asked for among this many newer ones is dropped.
constexpr size_t kWatchedRectangles = 4;


// Each Wayland object of this connection goes with its own destroy request.
template <auto Destroy>
struct Destroyer {
  template <typename Object>
  void operator()(Object* object) const {
    Destroy(object);
  }
};
template <typename Object, auto Destroy>
using Owned = std::unique_ptr<Object, Destroyer<Destroy>>;

using ScreencopyManager = Owned<zwlr_screencopy_manager_v1, zwlr_screencopy_manager_v1_destroy>;

// A rectangle asked for: its latest copy, and the next one under way. The compositor tracks
// changes for a copy at the next change per manager object, and one copy made clears them for
// all: so each rectangle has its manager of its own.
struct Watch {
  QRect rect;
  OutputRegion region;
  ScreencopyManager manager;
  QImage latest;
  // The frame goes before its buffer.
  std::unique_ptr<WaylandShmBuffer> buffer;
  std::unique_ptr<WlrScreencopyFrame> next;
};

// wlroots desktops copy a region of one output into a buffer of ours at the output's next frame,
// a wait of up to a refresh period (16.7 ms at 60 Hz) that the GUI thread cannot afford 30 times
// a second. So each grab answers with the latest copy of its rectangle and asks for the next one,
// which the compositor makes when the screen next changes: a grab waits only for a rectangle's
// first copy, and what it gives was on screen at the previous grab or later. One Wayland
// connection of its own, apart from Qt's X one, kept for every copy.
class WlrScreencopy : public CompositorCapture {
 public:
  static std::unique_ptr<WlrScreencopy> Connect();

  QImage Grab(const QRect& rect) override;

 private:
  explicit WlrScreencopy(wl_display* display) : display_(display) {}
  wl_display* display() const { return display_.get(); }
  bool Complete() const { return shm_ != nullptr && screencopy_ && outputs_.HasManager(); }
  void Bind(uint32_t name, const char* interface, uint32_t version);
  void Unbind(uint32_t name);
  // The watch of the rectangle as it lies on the outputs now, the most recently asked first.
  Watch& WatchOf(const QRect& rect, const OutputRegion& region);
  // Asks for the watch's next copy; with `onChange` at the screen's next change, else at once.
  bool RequestCopy(Watch& watch, bool onChange, steady_clock::time_point deadline);
  // Takes the copy under way when it has come.
  void TakeArrived(Watch& watch);
  // Copies the rectangle now, waiting for the compositor.
  bool CopyNow(Watch& watch);

  static const wl_registry_listener kRegistryListener;

  // Destroyed in the reverse order: the connection last.
  Owned<wl_display, wl_display_disconnect> display_;
  Owned<wl_registry, wl_registry_destroy> registry_;
  Owned<wl_shm, wl_shm_destroy> shm_;
  WaylandOutputs outputs_;
  // The screencopy global: its name and the version bound.
  std::optional<std::pair<uint32_t, uint32_t>> screencopy_;
  std::list<Watch> watches_;
};

const wl_registry_listener WlrScreencopy::kRegistryListener = {
    .global =
        [](void* data, wl_registry*, uint32_t name, const char* interface, uint32_t version) {
          static_cast<WlrScreencopy*>(data)->Bind(name, interface, version);
        },
    .global_remove = [](void* data, wl_registry*,
                        uint32_t name) { static_cast<WlrScreencopy*>(data)->Unbind(name); },
};

std::unique_ptr<WlrScreencopy> WlrScreencopy::Connect() {
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return nullptr;
  std::unique_ptr<WlrScreencopy> capture(new WlrScreencopy(display));
  capture->registry_.reset(wl_display_get_registry(display));
  wl_registry_add_listener(capture->registry_.get(), &kRegistryListener, capture.get());
  // The first round trip brings the globals, the second where the outputs lie.
  const auto deadline = steady_clock::now() + kAnswerTimeout;
  if (!RoundTrip(display, deadline) || !capture->Complete() || !RoundTrip(display, deadline)) {
    return nullptr;
  }
  return capture;
}

void WlrScreencopy::Bind(uint32_t name, const char* interface, uint32_t version) {
  const auto bind = [&](const wl_interface& wanted, uint32_t newest) {
    return wl_registry_bind(registry_.get(), name, &wanted, std::min(version, newest));
  };
  if (std::strcmp(interface, wl_shm_interface.name) == 0 && shm_ == nullptr) {
    shm_.reset(static_cast<wl_shm*>(bind(wl_shm_interface, 1)));
  } else if (std::strcmp(interface, zwlr_screencopy_manager_v1_interface.name) == 0) {
    // Bound for each rectangle watched.
    screencopy_ = std::pair(name, std::min(version, kScreencopyVersion));
  } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0 &&
             !outputs_.HasManager()) {
    outputs_.SetManager(static_cast<zxdg_output_manager_v1*>(
        bind(zxdg_output_manager_v1_interface, kXdgOutputVersion)));
  } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
    // Only the output's identity is needed: its place comes through xdg-output.
    outputs_.Add(name, static_cast<wl_output*>(bind(wl_output_interface, 1)));
  }
}

void WlrScreencopy::Unbind(uint32_t name) {
  // Copies under way may be of the output gone; the next grabs start anew.
  if (outputs_.Remove(name)) watches_.clear();
}

QImage WlrScreencopy::Grab(const QRect& rect) {
  if (rect.isEmpty() || !DispatchArrived(display())) return {};
  const std::optional<OutputRegion> region = RegionOnOutput(rect, outputs_.Places());
  if (!region) return BlackImage(rect.size());
  Watch& watch = WatchOf(rect, *region);
  TakeArrived(watch);
  if (watch.latest.isNull() && !CopyNow(watch)) {
    watches_.pop_front();
    return {};
  }
  if (!watch.next) {
    RequestCopy(watch, true, steady_clock::now() + kAnswerTimeout);
    wl_display_flush(display());
  }
  if (watch.latest.size() == rect.size()) return watch.latest;
  // The rectangle reaches past its output: black there.
  QImage copy = BlackImage(rect.size());
  QPainter(&copy).drawImage(region->offset, watch.latest);
  return copy;
}

Watch& WlrScreencopy::WatchOf(const QRect& rect, const OutputRegion& region) {
  const auto same = std::find_if(watches_.begin(), watches_.end(), [&](const Watch& watch) {
    return watch.rect == rect && watch.region.output == region.output &&
           watch.region.local == region.local;
  });
  if (same != watches_.end()) {
    watches_.splice(watches_.begin(), watches_, same);
  } else {
    const auto [name, version] = *screencopy_;
    ScreencopyManager manager(static_cast<zwlr_screencopy_manager_v1*>(
        wl_registry_bind(registry_.get(), name, &zwlr_screencopy_manager_v1_interface, version)));
    watches_.push_front(Watch{rect, region, std::move(manager), {}, {}, {}});
    if (watches_.size() > kWatchedRectangles) watches_.pop_back();
  }
  return watches_.front();
}

bool WlrScreencopy::RequestCopy(Watch& watch, bool onChange, steady_clock::time_point deadline) {
  watch.next = std::make_unique<WlrScreencopyFrame>(
      watch.manager.get(), outputs_.Output(watch.region.output), watch.region.local);
  // The compositor names the buffer it writes into right away: one round trip.
  const auto offered = [&] { return watch.next->Offered(); };
  if (DispatchUntil(display(), offered, deadline)) {
    watch.buffer = watch.next->FittingBuffer(shm_.get(), std::move(watch.buffer));
  }
  if (!watch.buffer) {
    watch.next.reset();
    return false;
  }
  watch.next->Copy(*watch.buffer, onChange);
  return true;
}

void WlrScreencopy::TakeArrived(Watch& watch) {
  if (!watch.next || !watch.next->Finished()) return;
  if (watch.next->Ready()) {
    watch.latest = watch.next->Image(*watch.buffer, watch.region.local.size());
  }
  watch.next.reset();
}

bool WlrScreencopy::CopyNow(Watch& watch) {
  const auto deadline = steady_clock::now() + kAnswerTimeout;
  const auto finished = [&] { return watch.next->Finished(); };
  if (!RequestCopy(watch, false, deadline) || !DispatchUntil(display(), finished, deadline)) {
    watch.next.reset();
    return false;
  }
  TakeArrived(watch);
  return !watch.latest.isNull();
}

}  // namespace

std::unique_ptr<CompositorCapture> OpenWlrScreencopy() {
  // Without a Wayland desktop named, libwayland would try a default socket of its own.
  if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) return nullptr;
  return WlrScreencopy::Connect();
}
