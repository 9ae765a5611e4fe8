/*
 * Allocates a memfd, sizes it and maps it shared, then hands it to the compositor as a wl_shm pool
 * holding one buffer. The object owns the buffer and the mapping and frees them together. Fits
 * lets a caller keep the buffer while format, size and stride stay unchanged.
 */
#include "platform/wayland_shm_buffer.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

std::unique_ptr<WaylandShmBuffer> WaylandShmBuffer::Create(wl_shm* shm, uint32_t format,
                                                           const QSize& size, int stride) {
  // Four bytes a pixel: 1920 wide needs a stride of at least 7680, and 1080 rows of that make
  // 8294400 bytes.
  if (size.isEmpty() || stride < size.width() * 4) return nullptr;
  const size_t bytes = size_t(stride) * size.height();
  // MFD_CLOEXEC keeps the descriptor out of programs this process starts.
  const int fd = ::memfd_create("varnolet-screen-copy", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  void* memory = MAP_FAILED;
  if (::ftruncate(fd, static_cast<off_t>(bytes)) == 0) {
    memory = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  }
  // Covers both a failed ftruncate and a failed mmap; the descriptor is closed before giving up.
  if (memory == MAP_FAILED) {
    ::close(fd);
    return nullptr;
  }
  // The buffer keeps the pool's memory alive on the compositor's side; the pool and the file
  // descriptor are no longer needed here.
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(bytes));
  wl_buffer* buffer =
      wl_shm_pool_create_buffer(pool, 0, size.width(), size.height(), stride, format);
  wl_shm_pool_destroy(pool);
  ::close(fd);
  return std::unique_ptr<WaylandShmBuffer>(
      new WaylandShmBuffer(buffer, memory, bytes, format, size, stride));
}

WaylandShmBuffer::WaylandShmBuffer(wl_buffer* buffer, void* memory, size_t bytes, uint32_t format,
                                   const QSize& size, int stride)
    : buffer_(buffer),
      memory_(memory),
      bytes_(bytes),
      format_(format),
      size_(size),
      stride_(stride) {}

WaylandShmBuffer::~WaylandShmBuffer() {
  // The compositor's buffer is destroyed before the memory behind it is unmapped.
  wl_buffer_destroy(buffer_);
  ::munmap(memory_, bytes_);
}

bool WaylandShmBuffer::Fits(uint32_t format, const QSize& size, int stride) const {
  return format == format_ && size == size_ && stride == stride_;
}
