/*
 * Wraps one wlroots screencopy frame object. The constructor asks for a capture of a region and
 * registers a shared static listener, whose callbacks only record the compositor's events in this
 * object's fields. The first offered shm buffer in a readable 32-bit format fixes the format, size
 * and stride. From these, FittingBuffer makes or reuses a matching buffer, Copy asks the
 * compositor to fill it, and Image converts the pixels once the copy is ready. The events arrive
 * only while the Wayland connection is dispatched, so callers poll Offered before FittingBuffer
 * and Finished or Ready before Image.
 */
#include "platform/wlr_screencopy_frame.h"

#include <wayland-client.h>

#include "platform/shm_frame.h"
#include "platform/wayland_shm_buffer.h"
#include "wlr-screencopy-unstable-v1-client-protocol.h"

namespace {

// Frame objects of version 3 say when all buffer kinds are offered; older ones offer shm only.
constexpr uint32_t kBufferDoneVersion = 3;
// Copying at the next change came with version 2.
constexpr uint32_t kCopyOnChangeVersion = 2;

// The formats read here, by where their red byte lies; nothing for others.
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

}  // namespace

const zwlr_screencopy_frame_v1_listener WlrScreencopyFrame::kListener = {
    .buffer =
        [](void* data, zwlr_screencopy_frame_v1* proxy, uint32_t format, uint32_t width,
           uint32_t height, uint32_t stride) {
          auto* frame = static_cast<WlrScreencopyFrame*>(data);
          // The optional's presence is tested, not its value, so both byte orders pass. Only the
          // first readable offer is kept and later ones are ignored.
          if (!frame->format_ && RedInLowestByte(format)) {
            frame->format_ = format;
            frame->size_ = QSize(static_cast<int>(width), static_cast<int>(height));
            frame->stride_ = static_cast<int>(stride);
          }
          // Frames older than version 3 never send buffer_done, so a single buffer event already
          // ends the offers.
          if (zwlr_screencopy_frame_v1_get_version(proxy) < kBufferDoneVersion) {
            frame->offersDone_ = true;
          }
        },
    .flags =
        [](void* data, zwlr_screencopy_frame_v1*, uint32_t flags) {
          // Only the y-invert bit is kept; Image hands it on with the pixels.
          static_cast<WlrScreencopyFrame*>(data)->yInverted_ =
              (flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT) != 0;
        },
    .ready = [](void* data, zwlr_screencopy_frame_v1*, uint32_t, uint32_t,
                uint32_t) { static_cast<WlrScreencopyFrame*>(data)->ready_ = true; },
    .failed =
        [](void* data, zwlr_screencopy_frame_v1*) {
          // Failure makes both Offered and Finished true, and makes FittingBuffer return null.
          static_cast<WlrScreencopyFrame*>(data)->failed_ = true;
        },
    .damage = [](void*, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t, uint32_t) {},
    .linux_dmabuf = [](void*, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t) {},
    .buffer_done =
        [](void* data, zwlr_screencopy_frame_v1*) {
          // From version 3 this event, rather than a buffer event, ends the offers, so dmabuf
          // offers can come first without ending them.
          static_cast<WlrScreencopyFrame*>(data)->offersDone_ = true;
        },
};

// The 0 passed after the manager asks for the region without the cursor overlaid.
WlrScreencopyFrame::WlrScreencopyFrame(zwlr_screencopy_manager_v1* manager, wl_output* output,
                                       const QRect& local)
    : frame_(zwlr_screencopy_manager_v1_capture_output_region(
          manager, 0, output, local.x(), local.y(), local.width(), local.height())) {
  // The listener's data is this object, which is why copying is deleted: the callbacks write into
  // this address.
  zwlr_screencopy_frame_v1_add_listener(frame_, &kListener, this);
}

WlrScreencopyFrame::~WlrScreencopyFrame() { zwlr_screencopy_frame_v1_destroy(frame_); }

std::unique_ptr<WaylandShmBuffer> WlrScreencopyFrame::FittingBuffer(
    wl_shm* shm, std::unique_ptr<WaylandShmBuffer> old) const {
  // With no readable offer, or after a failure, there is nothing this side could ask to copy into.
  if (!format_ || failed_) return nullptr;
  if (old && old->Fits(*format_, size_, stride_)) return old;
  // The old buffer is freed before the new one is created, so the two are never held together.
  old.reset();
  return WaylandShmBuffer::Create(shm, *format_, size_, stride_);
}

void WlrScreencopyFrame::Copy(const WaylandShmBuffer& buffer, bool onChange) {
  // copy_with_damage exists only from version 2, so older frames fall back to an immediate copy
  // even when onChange is asked for.
  if (onChange && zwlr_screencopy_frame_v1_get_version(frame_) >= kCopyOnChangeVersion) {
    zwlr_screencopy_frame_v1_copy_with_damage(frame_, buffer.buffer());
  } else {
    zwlr_screencopy_frame_v1_copy(frame_, buffer.buffer());
  }
}

QImage WlrScreencopyFrame::Image(const WaylandShmBuffer& buffer, const QSize& logicalSize) const {
  // format_ is always set here, because a copy needs a buffer from FittingBuffer. It only ever
  // holds a format RedInLowestByte knows, so both dereferences hold.
  return ShmFrameToImage({buffer.pixels(), size_, stride_, *RedInLowestByte(*format_), yInverted_},
                         logicalSize);
}
