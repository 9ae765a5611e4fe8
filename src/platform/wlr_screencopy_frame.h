#pragma once

#include <QImage>
#include <QRect>
#include <cstdint>
#include <memory>
#include <optional>

class WaylandShmBuffer;
struct wl_output;
struct wl_shm;
struct zwlr_screencopy_frame_v1;
struct zwlr_screencopy_manager_v1;

// One copy of a region of an output through wlroots' screencopy protocol, from the request to
// the compositor's word that it is in the buffer (or failed). The compositor first says which
// buffer it writes into; the copy is asked for with such a buffer, and is made at the output's
// next frame.
class WlrScreencopyFrame {
 public:
  // `local` in the output's logical coordinates.
  WlrScreencopyFrame(zwlr_screencopy_manager_v1* manager, wl_output* output, const QRect& local);
  ~WlrScreencopyFrame();
  WlrScreencopyFrame(const WlrScreencopyFrame&) = delete;
  WlrScreencopyFrame& operator=(const WlrScreencopyFrame&) = delete;

  // The compositor has named every buffer it can write into (or failed).
  bool Offered() const { return offersDone_ || failed_; }
  bool Finished() const { return ready_ || failed_; }
  bool Ready() const { return ready_; }

  // A buffer of the form asked for, reused when it has it; null when none was offered that this
  // side can read, or no memory was had.
  std::unique_ptr<WaylandShmBuffer> FittingBuffer(wl_shm* shm,
                                                  std::unique_ptr<WaylandShmBuffer> old) const;
  // Asks for the copy into that buffer, at once or at the first change of the output's content
  // since the last copy this connection had.
  void Copy(const WaylandShmBuffer& buffer, bool onChange);
  // The frame as Format_RGB32 of the region's logical size; once Ready.
  QImage Image(const WaylandShmBuffer& buffer, const QSize& logicalSize) const;

 private:
  static const struct zwlr_screencopy_frame_v1_listener kListener;

  zwlr_screencopy_frame_v1* frame_;
  std::optional<uint32_t> format_;
  QSize size_;
  int stride_ = 0;
  bool offersDone_ = false;
  bool yInverted_ = false;
  bool ready_ = false;
  bool failed_ = false;
};
