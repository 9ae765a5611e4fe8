#pragma once

#include <QSize>
#include <cstdint>
#include <memory>

struct wl_buffer;
struct wl_shm;

// A buffer in memory this process shares with the compositor (a memfd), for the compositor to
// write a frame into; kept from one copy to the next while the frame's form stays the same.
class WaylandShmBuffer {
 public:
  // Null when the memory cannot be had.
  static std::unique_ptr<WaylandShmBuffer> Create(wl_shm* shm, uint32_t format, const QSize& size,
                                                  int stride);
  ~WaylandShmBuffer();
  WaylandShmBuffer(const WaylandShmBuffer&) = delete;
  WaylandShmBuffer& operator=(const WaylandShmBuffer&) = delete;

  bool Fits(uint32_t format, const QSize& size, int stride) const;
  wl_buffer* buffer() const { return buffer_; }
  const uchar* pixels() const { return static_cast<const uchar*>(memory_); }

 private:
  WaylandShmBuffer(wl_buffer* buffer, void* memory, size_t bytes, uint32_t format,
                   const QSize& size, int stride);

  wl_buffer* buffer_;
  void* memory_;
  size_t bytes_;
  uint32_t format_;
  QSize size_;
  int stride_;
};
