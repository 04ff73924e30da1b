// Any bytes as the prototype's wall map, read by its loader (which opens and
// closes the file itself): no crash, no out-of-bounds access, the file closed, at
// most 128 segments, as many as the line reader's rules allow for the file.
#include <cmath>

#include "prototype/proto.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string name = fuzz::WriteMedia("firstmap.txt", data, size);
  fuzz::Check(LoadWallSegments(name.c_str()) == 0, "the loader reads the map");
  fuzz::Check(HeadlessGetCounters().openFiles == 0, "the loader closes the map");

  const fuzz::LineBounds lines = fuzz::BoundsOfLines(data, size);
  const size_t least = std::min<size_t>(lines.least, kMaxWallSegments);
  const size_t most = std::min<size_t>(lines.most, kMaxWallSegments);
  const size_t count = static_cast<size_t>(g_wallCount);
  fuzz::Check(count >= least && count <= most, "the number of segments fits the file's lines");
  if (lines.exact) fuzz::Check(count == least, "a file without CR reads in pieces of 1022 bytes");
  for (int i = 0; i < g_wallCount; ++i) {
    const WallSegment& w = g_walls[i];
    fuzz::Check(std::isfinite(w.angle) && std::fabs(w.angle) <= 3.1415927f, "an angle in -pi..pi");
  }
  return 0;
}
