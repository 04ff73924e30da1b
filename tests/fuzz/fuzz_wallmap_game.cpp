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

  fuzz::CheckLoadedWalls(data, size, g_walls, g_wallCount, kMaxWalls);
  return 0;
}
