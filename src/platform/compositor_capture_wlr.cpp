#include <wayland-client.h>

#include <QPainter>
#include <cstring>
#include <optional>

#include "platform/compositor_capture.h"
#include "platform/output_region.h"
#include "platform/shm_frame.h"
#include "platform/wayland_events.h"
#include "platform/wayland_outputs.h"
#include "platform/wayland_shm_buffer.h"
#include "wlr-screencopy-unstable-v1-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"

namespace {

using std::chrono::steady_clock;

// The longest the compositor may take over one copy or over the first look at its globals: the
// copy is made on the GUI thread.
constexpr std::chrono::milliseconds kAnswerTimeout(500);
// Frame objects of version 3 say when all buffer kinds are offered; older ones offer shm only.
constexpr uint32_t kBufferDoneVersion = 3;

std::optional<bool> RedInLowestByte(uint32_t format) {
  switch (format) {
    case WL_SHM_FORMAT_XRGB8888:
    case WL_SHM_FORMAT_ARGB8888:
      return false;
    case WL_SHM_FORMAT_XBGR8888:
    case WL_SHM_FORMAT_ABGR8888:
      return true;
    default:
      return std::nullopt;
  }
}

QImage BlackImage(const QSize& size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::black);
  return image;
}

// What the compositor says of one frame as it goes.
struct FrameEvents {
  std::optional<uint32_t> format;
  QSize size;
  int stride = 0;
  bool offersDone = false;
  bool yInverted = false;
  bool ready = false;
  bool failed = false;
};

const zwlr_screencopy_frame_v1_listener kFrameListener = {
    .buffer =
        [](void* data, zwlr_screencopy_frame_v1* frame, uint32_t format, uint32_t width,
           uint32_t height, uint32_t stride) {
          auto* events = static_cast<FrameEvents*>(data);
          if (!events->format && RedInLowestByte(format)) {
            events->format = format;
            events->size = QSize(static_cast<int>(width), static_cast<int>(height));
            events->stride = static_cast<int>(stride);
          }
          if (zwlr_screencopy_frame_v1_get_version(frame) < kBufferDoneVersion) {
            events->offersDone = true;
          }
        },
    .flags =
        [](void* data, zwlr_screencopy_frame_v1*, uint32_t flags) {
          static_cast<FrameEvents*>(data)->yInverted =
              (flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT) != 0;
        },
    .ready = [](void* data, zwlr_screencopy_frame_v1*, uint32_t, uint32_t,
                uint32_t) { static_cast<FrameEvents*>(data)->ready = true; },
    .failed = [](void* data,
                 zwlr_screencopy_frame_v1*) { static_cast<FrameEvents*>(data)->failed = true; },
    .damage = [](void*, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t, uint32_t) {},
    .linux_dmabuf = [](void*, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t) {},
    .buffer_done =
        [](void* data, zwlr_screencopy_frame_v1*) {
          static_cast<FrameEvents*>(data)->offersDone = true;
        },
};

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

// wlroots desktops copy a region of one output into a buffer of ours at the output's next frame.
// One connection of its own, apart from Qt's X one, kept for every copy.
class WlrScreencopy : public CompositorCapture {
 public:
  static std::unique_ptr<WlrScreencopy> Connect();

  QImage Grab(const QRect& rect) override;

 private:
  explicit WlrScreencopy(wl_display* display) : display_(display) {}
  wl_display* display() const { return display_.get(); }
  bool Complete() const { return shm_ != nullptr && manager_ != nullptr && outputs_.HasManager(); }
  void Bind(uint32_t name, const char* interface, uint32_t version);
  // The part of an output, as Format_RGB32 of its logical size; null when the copy failed.
  QImage CopyRegion(wl_output* output, const QRect& local);

  static const wl_registry_listener kRegistryListener;

  // Destroyed in the reverse order: the connection last.
  Owned<wl_display, wl_display_disconnect> display_;
  Owned<wl_registry, wl_registry_destroy> registry_;
  Owned<wl_shm, wl_shm_destroy> shm_;
  Owned<zwlr_screencopy_manager_v1, zwlr_screencopy_manager_v1_destroy> manager_;
  WaylandOutputs outputs_;
  std::unique_ptr<WaylandShmBuffer> buffer_;
};

const wl_registry_listener WlrScreencopy::kRegistryListener = {
    .global =
        [](void* data, wl_registry*, uint32_t name, const char* interface, uint32_t version) {
          static_cast<WlrScreencopy*>(data)->Bind(name, interface, version);
        },
    .global_remove =
        [](void* data, wl_registry*, uint32_t name) {
          static_cast<WlrScreencopy*>(data)->outputs_.Remove(name);
        },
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
  } else if (std::strcmp(interface, zwlr_screencopy_manager_v1_interface.name) == 0 &&
             manager_ == nullptr) {
    manager_.reset(static_cast<zwlr_screencopy_manager_v1*>(
        bind(zwlr_screencopy_manager_v1_interface, kBufferDoneVersion)));
  } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0 &&
             !outputs_.HasManager()) {
    outputs_.SetManager(
        static_cast<zxdg_output_manager_v1*>(bind(zxdg_output_manager_v1_interface, 3)));
  } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
    // Only the output's identity is needed: its place comes through xdg-output.
    outputs_.Add(name, static_cast<wl_output*>(bind(wl_output_interface, 1)));
  }
}

QImage WlrScreencopy::Grab(const QRect& rect) {
  if (rect.isEmpty() || wl_display_get_error(display()) != 0) return {};
  const std::optional<OutputRegion> region = RegionOnOutput(rect, outputs_.Places());
  if (!region) return BlackImage(rect.size());
  const QImage part = CopyRegion(outputs_.Output(region->output), region->local);
  if (part.isNull() || part.size() == rect.size()) return part;
  // The rectangle reaches past its output: black there.
  QImage copy = BlackImage(rect.size());
  QPainter(&copy).drawImage(region->offset, part);
  return copy;
}

QImage WlrScreencopy::CopyRegion(wl_output* output, const QRect& local) {
  const auto deadline = steady_clock::now() + kAnswerTimeout;
  FrameEvents events;
  zwlr_screencopy_frame_v1* frame = zwlr_screencopy_manager_v1_capture_output_region(
      manager_.get(), 0, output, local.x(), local.y(), local.width(), local.height());
  zwlr_screencopy_frame_v1_add_listener(frame, &kFrameListener, &events);
  QImage image;
  const bool offered =
      DispatchUntil(display(), [&] { return events.offersDone || events.failed; }, deadline) &&
      events.format && !events.failed;
  if (offered && !(buffer_ && buffer_->Fits(*events.format, events.size, events.stride))) {
    buffer_ = WaylandShmBuffer::Create(shm_.get(), *events.format, events.size, events.stride);
  }
  if (offered && buffer_) {
    zwlr_screencopy_frame_v1_copy(frame, buffer_->buffer());
    if (DispatchUntil(display(), [&] { return events.ready || events.failed; }, deadline) &&
        events.ready) {
      image = ShmFrameToImage({buffer_->pixels(), events.size, events.stride,
                               *RedInLowestByte(*events.format), events.yInverted},
                              local.size());
    }
  }
  zwlr_screencopy_frame_v1_destroy(frame);
  return image;
}

}  // namespace

std::unique_ptr<CompositorCapture> OpenWlrScreencopy() {
  // Without a Wayland desktop named, libwayland would try a default socket of its own.
  if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) return nullptr;
  return WlrScreencopy::Connect();
}
