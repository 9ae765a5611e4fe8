/*
 * Sets glibc's mmap and trim thresholds when malloc.h defines both.
 */
#include "platform/heap_settings.h"

#if defined(__linux__)
#include <malloc.h>
#endif

void KeepBandBuffersInTheHeap() {
#if defined(M_MMAP_THRESHOLD) && defined(M_TRIM_THRESHOLD)
  // Blocks up to 16 MiB stay in the heap, and trimming waits until twice that is free.
  constexpr int kMapAbove = 16 << 20;
  mallopt(M_MMAP_THRESHOLD, kMapAbove);
  mallopt(M_TRIM_THRESHOLD, 2 * kMapAbove);
#endif
}
