// Every benchmark executable links this file: before main runs, the C library's heap is set to keep
// what it is given back. Each figure is our code against a raw baseline taking turns in one
// process; with glibc's defaults a free at the top of the heap or of a large block returns its pages
// to the system, and whichever side touches that memory next pays the page faults (ratios swung 2 to
// 4 times from that alone). Held heap: neither side pays for the other's freeing.
#include <malloc.h>

namespace {

struct HoldHeap {
    HoldHeap() {
        // No trimming of the heap's top, no large block in its own mapping (the largest threshold
        // glibc accepts, 32 MiB on 64 bits; this also stops the threshold from moving), and a
        // generous pad each time the heap grows.
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TOP_PAD, 64 << 20);
    }
};

const HoldHeap hold;

}  // namespace
