// Shared pieces of the long runs: the memory a process holds, and a small record
// of the first broken invariant (the pass hook runs inside WinMain, so a failure
// is noted there, the run is asked to end, and the test reports it afterwards).
#pragma once

#include <malloc.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <string>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORLITH_SOAK_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VORLITH_SOAK_ASAN 1
#endif
#if defined(VORLITH_SOAK_ASAN)
// The sanitizer runtime's count of the bytes the program holds (declared here:
// not every compiler ships the header that declares it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "platform/headless.h"

namespace soak {

// Bytes of heap that the program holds now (freed blocks not counted). Under
// AddressSanitizer its own allocator's count, which leaves out the quarantine of
// freed blocks that the sanitizer keeps on purpose.
inline std::size_t LiveHeapBytes() {
#if defined(VORLITH_SOAK_ASAN)
  return __sanitizer_get_current_allocated_bytes();
#else
  struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

// The process's resident set size in bytes.
inline std::size_t ResidentBytes() {
  unsigned long pages = 0, resident = 0;
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (f == nullptr) return 0;
  if (std::fscanf(f, "%lu %lu", &pages, &resident) != 2) resident = 0;
  std::fclose(f);
  return static_cast<std::size_t>(resident) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Whether the resident size means anything here: under AddressSanitizer the
// quarantine of freed memory and the shadow pages grow by design, so only the
// live heap is compared there.
inline bool ResidentSizeIsMeaningful() {
#if defined(VORLITH_SOAK_ASAN)
  return false;
#else
  return true;
#endif
}

struct Broken {
  bool broken = false;
  int pass = -1;
  std::string what;

  // Notes the first broken invariant and asks the frame loop to end.
  void Note(int atPass, const std::string& message) {
    if (broken) return;
    broken = true;
    pass = atPass;
    what = message;
    HeadlessRequestClose();
  }
};

// Memory after warm-up and at the end of a run.
struct MemoryWatch {
  std::size_t heapAtWarmUp = 0, heapAtEnd = 0;
  std::size_t rssAtWarmUp = 0, rssAtEnd = 0;
  int graphsAtWarmUp = 0, graphsAtEnd = 0, graphsMax = 0;

  void WarmUp() {
    heapAtWarmUp = LiveHeapBytes();
    rssAtWarmUp = ResidentBytes();
    graphsAtWarmUp = HeadlessGetCounters().liveGraphs;
  }
  void End() {
    heapAtEnd = LiveHeapBytes();
    rssAtEnd = ResidentBytes();
    graphsAtEnd = HeadlessGetCounters().liveGraphs;
  }
  long HeapGrowth() const { return static_cast<long>(heapAtEnd) - static_cast<long>(heapAtWarmUp); }
  long RssGrowth() const { return static_cast<long>(rssAtEnd) - static_cast<long>(rssAtWarmUp); }
};

// How much the memory may grow from the warm-up to the end of a run: allocator
// noise, not a frame's worth of pictures or texts per stage change.
constexpr long kHeapGrowthLimit = 1L << 20;   // 1 MiB
constexpr long kRssGrowthLimit = 8L << 20;    // 8 MiB

}  // namespace soak
