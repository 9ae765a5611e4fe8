#pragma once

// The change check copies the band 30 times a second into buffers of a few hundred kilobytes.
// With glibc's defaults each one is mapped and unmapped, or the heap is trimmed and grown again,
// so every check pays page faults for fresh memory: most of the program's processor time while a
// subtitle stands still. Called first thing, this keeps such buffers in the heap to be reused.
void KeepBandBuffersInTheHeap();
