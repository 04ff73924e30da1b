// Any bytes as a wall map, read by the game's loader through the platform's line
// reader: no crash, no read or write out of bounds (the build has the address and
// undefined-behaviour sanitizers), the file is closed, at most 128 segments are
// kept, and their number is what the line reader's rules allow for the file.
#include <cmath>

#include "game/game.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string name = fuzz::WriteMedia("map.txt", data, size);
  const int handle = FileRead_open(name.c_str(), FALSE);
  fuzz::Check(handle != 0, "the map opens");
  fuzz::Check(LoadWallSegments(handle) == 0, "the loader gives 0");
  fuzz::Check(HeadlessGetCounters().openFiles == 0, "the loader closes the map");

  const fuzz::LineBounds lines = fuzz::BoundsOfLines(data, size);
  const size_t least = std::min<size_t>(lines.least, kMaxWalls);
  const size_t most = std::min<size_t>(lines.most, kMaxWalls);
  const size_t count = static_cast<size_t>(g_wallCount);
  fuzz::Check(count >= least && count <= most, "the number of segments fits the file's lines");
  if (lines.exact) fuzz::Check(count == least, "a file without CR reads in pieces of 1022 bytes");
  for (int i = 0; i < g_wallCount; ++i) {
    const WallSegment& w = g_walls[i];
    fuzz::Check(std::isfinite(w.angle) && std::fabs(w.angle) <= 3.1415927f, "an angle in -pi..pi");
    fuzz::Check(w.reserved0 == 0.0f && w.reserved1 == 0.0f, "the reserved fields stay 0");
  }
  return 0;
}
