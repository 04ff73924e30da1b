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

  fuzz::CheckLoadedWalls(data, size, g_walls, g_wallCount, kMaxWallSegments);
  return 0;
}
