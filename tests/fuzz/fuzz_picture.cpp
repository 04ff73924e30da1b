// Any bytes as a picture file, loaded whole and divided into frames, then drawn:
// no crash, no out-of-bounds access, -1 and no handle for what does not decode, a
// picture of a sensible size for what does, and a division that does not fit
// gives -1 and writes no handle. The same bytes go in as a .bmp and as a .png
// name, since the loader goes by the file's contents.
#include <algorithm>

#include "tests/fuzz/fuzz_support.h"

namespace {

int g_inputs = 0;
// Every so many inputs the platform starts afresh, releasing every picture.
constexpr int kInputsPerStart = 512;

void TryDivisions(const std::string& name, int width, int height) {
  int handles[8];
  const int before = HeadlessGetCounters().liveGraphs;
  // A division that fits: frames across and down within the picture.
  const int xNum = std::min(width, 4), yNum = std::min(height, 2);
  std::fill(std::begin(handles), std::end(handles), -7);
  fuzz::Check(LoadDivGraph(name.c_str(), xNum * yNum, xNum, yNum, width / xNum, height / yNum,
                           handles) == 0,
              "a division that fits loads");
  for (int i = 0; i < xNum * yNum; ++i) {
    int w = 0, h = 0;
    fuzz::Check(HeadlessGraphSize(handles[i], &w, &h) && w == width / xNum && h == height / yNum,
                "each frame has the frame size");
  }
  fuzz::Check(xNum * yNum == 8 || handles[xNum * yNum] == -7, "no handle beyond the frames");
  // Divisions that do not fit: one pixel too wide, one too high, too many frames.
  std::fill(std::begin(handles), std::end(handles), -7);
  fuzz::Check(LoadDivGraph(name.c_str(), 1, 1, 1, width + 1, height, handles) == -1, "too wide");
  fuzz::Check(LoadDivGraph(name.c_str(), 1, 1, 1, width, height + 1, handles) == -1, "too high");
  fuzz::Check(LoadDivGraph(name.c_str(), 3, 1, 2, 1, 1, handles) == -1, "more frames than cells");
  fuzz::Check(std::all_of(std::begin(handles), std::end(handles), [](int h) { return h == -7; }),
              "a failed division writes no handle");
  fuzz::Check(HeadlessGetCounters().liveGraphs == before + xNum * yNum, "handles only for the frames");
}

void TryOne(const std::string& file, const uint8_t* data, size_t size) {
  const std::string name = fuzz::WriteMedia(file, data, size);
  const int before = HeadlessGetCounters().liveGraphs;
  const int handle = LoadGraph(name.c_str());
  if (handle == -1) {
    fuzz::Check(HeadlessGetCounters().liveGraphs == before, "a failed load makes no handle");
    int handles[2] = {-7, -7};
    fuzz::Check(LoadDivGraph(name.c_str(), 1, 1, 1, 1, 1, handles) == -1 && handles[0] == -7,
                "a picture that does not load does not divide");
  } else {
    fuzz::Check(handle >= 0, "a handle is -1 or not negative");
    int width = 0, height = 0;
    fuzz::Check(HeadlessGraphSize(handle, &width, &height) && width > 0 && height > 0,
                "a loaded picture has a size");
    DrawGraph(3, -2, handle, TRUE);
    DrawRotaGraph(320, 240, 1.5, 0.7, handle, TRUE, TRUE);
    DrawRotaGraph(10, 10, 0.25, -2.0, handle, FALSE, FALSE);
    TryDivisions(name, width, height);
  }
  fuzz::RemoveMedia(file);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (++g_inputs % kInputsPerStart == 0) {
    DxLib_End();
    fuzz::StartPlatform();
  }
  // A new name for every input: the platform shares a picture decoded from an
  // unchanged file, and the next input must be decoded anew.
  const std::string n = std::to_string(g_inputs);
  TryOne("p" + n + ".bmp", data, size);
  TryOne("p" + n + ".PNG", data, size);
  ClearDrawScreen();
  ScreenFlip();
  return 0;
}
