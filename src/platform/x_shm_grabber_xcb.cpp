/*
 * Implements XShmGrabber over xcb. Open connects to the default display and picks its screen. It
 * gives up unless the MIT-SHM extension is present and root pixels are depth 24 in 32-bit words
 * with the least significant byte first. Each Grab has the server write the rectangle straight
 * into a System V shared-memory segment, which is replaced by a larger one when a bigger rectangle
 * comes. Grab then copies the rectangle row by row into a QImage. The grabber owns the connection
 * and the segment and releases both on destruction.
 */
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

#include "platform/x_shm_grabber.h"

namespace {

// Each pixel is one 32-bit word, as HasRgb32Pixels requires before a grabber exists.
constexpr int kBytesPerPixel = 4;

class XcbShmGrabber : public XShmGrabber {
 public:
  // The root size is taken once here; every Grab checks against it.
  XcbShmGrabber(xcb_connection_t* connection, const xcb_screen_t& screen)
      : connection_(connection),
        root_(screen.root),
        rootRect_(0, 0, screen.width_in_pixels, screen.height_in_pixels) {}

  // The segment is detached first because the detach request needs the live connection.
  ~XcbShmGrabber() override {
    Detach();
    xcb_disconnect(connection_);
  }

  QImage Grab(const QRect& rootRect) override {
    // Empty rectangles, or ones reaching outside the root, give a null image before any request is
    // sent.
    if (rootRect.isEmpty() || !rootRect_.contains(rootRect)) return {};
    // A 200×30 band needs 200 × 30 × 4 = 24000 bytes.
    const size_t bytes = size_t(rootRect.width()) * rootRect.height() * kBytesPerPixel;
    // A segment is only replaced by a larger one; smaller grabs reuse it, so capacity_ only grows.
    if (bytes > capacity_ && !Attach(bytes)) return {};
    xcb_generic_error_t* error = nullptr;
    // The plane mask ~0u takes every bit plane, and Z_PIXMAP packs each pixel into one word. The
    // reply waits for a round trip, so the segment holds the pixels once it returns.
    xcb_shm_get_image_reply_t* reply = xcb_shm_get_image_reply(
        connection_,
        xcb_shm_get_image(
            connection_, root_, static_cast<int16_t>(rootRect.x()),
            static_cast<int16_t>(rootRect.y()), static_cast<uint16_t>(rootRect.width()),
            static_cast<uint16_t>(rootRect.height()), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, segment_, 0),
        &error);
    // A reply whose byte count differs from width × height × 4 does not have the layout read
    // below, so it is refused.
    const bool copied = reply != nullptr && error == nullptr && reply->size == bytes;
    std::free(reply);
    std::free(error);
    if (!copied) return {};
    // Rows are copied through scanLine so the image's own row layout is respected; the segment's
    // rows are packed at width × 4 bytes.
    QImage image(rootRect.size(), QImage::Format_RGB32);
    const auto* source = static_cast<const uchar*>(memory_);
    const qsizetype rowBytes = qsizetype(rootRect.width()) * kBytesPerPixel;
    for (int y = 0; y < rootRect.height(); ++y) {
      std::memcpy(image.scanLine(y), source + y * rowBytes, rowBytes);
    }
    return image;
  }

 private:
  // A segment of at least `bytes`, shared with the server; it is marked for removal at once, so
  // it goes when both sides let go of it, also when this process dies.
  bool Attach(size_t bytes) {
    // The old segment goes first. On any failure below, memory_ stays null and capacity_ stays 0,
    // so the next Grab tries again.
    Detach();
    // Mode 0600 gives read and write to the owner only.
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0) return false;
    void* memory = shmat(id, nullptr, 0);
    // shmat reports failure as (void*)-1, not null. The id is removed so the unused segment does
    // not linger.
    if (memory == reinterpret_cast<void*>(-1)) {
      shmctl(id, IPC_RMID, nullptr);
      return false;
    }
    const xcb_shm_seg_t segment = xcb_generate_id(connection_);
    // The checked request waits for the server's answer. A server that cannot reach this segment,
    // such as one on another machine, fails here rather than on the first grab.
    xcb_generic_error_t* error = xcb_request_check(
        connection_, xcb_shm_attach_checked(connection_, segment, static_cast<uint32_t>(id), 0));
    // The removal mark is set only after the server has attached, so the server can still find the
    // segment by its id.
    shmctl(id, IPC_RMID, nullptr);
    if (error != nullptr) {
      std::free(error);
      shmdt(memory);
      return false;
    }
    memory_ = memory;
    segment_ = segment;
    capacity_ = bytes;
    return true;
  }

  void Detach() {
    if (memory_ == nullptr) return;
    xcb_shm_detach(connection_, segment_);
    // The detach is sent at once rather than waiting for a later request, which may never come in
    // the destructor.
    xcb_flush(connection_);
    shmdt(memory_);
    memory_ = nullptr;
    // segment_ keeps its stale id, but nothing uses it while memory_ is null.
    capacity_ = 0;
  }

  xcb_connection_t* connection_;
  xcb_window_t root_;
  QRect rootRect_;
  void* memory_ = nullptr;
  xcb_shm_seg_t segment_ = 0;
  size_t capacity_ = 0;
};

// Whether the screen's pixels come as 32-bit words with 24 bits of colour, as Format_RGB32 holds
// them.
bool HasRgb32Pixels(xcb_connection_t* connection, const xcb_screen_t& screen) {
  // Format_RGB32 holds 24 bits of colour in 32-bit words, so only a root depth of 24 can match.
  if (screen.root_depth != 24) return false;
  const xcb_setup_t* setup = xcb_get_setup(connection);
  if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return false;
  for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem > 0;
       xcb_format_next(&formats)) {
    // The first pixmap format listed for depth 24 decides; a depth-24 format with 24 bits per
    // pixel is rejected.
    if (formats.data->depth == 24) return formats.data->bits_per_pixel == 32;
  }
  return false;
}

}  // namespace

std::unique_ptr<XShmGrabber> XShmGrabber::Open() {
  int screenNumber = 0;
  // A null display name takes the display from the environment, and screenNumber receives that
  // display's default screen.
  xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
  // xcb_connect returns a connection object even on failure, so it still has to be disconnected.
  if (xcb_connection_has_error(connection)) {
    xcb_disconnect(connection);
    return nullptr;
  }
  const xcb_query_extension_reply_t* shm = xcb_get_extension_data(connection, &xcb_shm_id);
  auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
  // Walks the roots list to the default screen; a number beyond the list leaves rem at 0, which is
  // rejected below.
  for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
  if (shm == nullptr || !shm->present || screens.rem == 0 ||
      !HasRgb32Pixels(connection, *screens.data)) {
    xcb_disconnect(connection);
    return nullptr;
  }
  // The grabber takes over the connection and disconnects it in its destructor.
  return std::make_unique<XcbShmGrabber>(connection, *screens.data);
}
