// A program that, like the shipped ones, never enters the headless mode: it
// starts the platform on SDL's offscreen video driver, loads pictures and opens
// files (some missing, one present) many times, shows frames and draws text, and
// then prints what the headless records hold. Run by the records test.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/headless.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string folder = argv[1];  // holds pic.bmp and map.txt
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);  // no GL driver to load (and leak)
  SetMainWindowText("probe");
  ChangeWindowMode(TRUE);
  const int init = DxLib_Init();
  const std::string picture = folder + "/pic.bmp";
  const std::string map = folder + "/map.txt";
  for (int i = 0; i < 200; ++i) {
    LoadGraph("media\\missing.bmp");
    LoadGraph(picture.c_str());
    int frames[2];
    LoadDivGraph(picture.c_str(), 2, 2, 1, 1, 1, frames);
    const int file = FileRead_open(map.c_str());
    if (file != 0) FileRead_close(file);
    FileRead_open("media\\missing.txt");
    ClearDrawScreen();
    DrawString(0, 0, "text", GetColor(255, 255, 255));
    ScreenFlip();
  }
  const HeadlessCounters& n = HeadlessGetCounters();
  std::printf("init %d\n", init);
  std::printf("records %zu %d %d %d %d %d %d %d %d %d %d [%s]\n", HeadlessLoadLog().size(), n.loadGraphCalls,
              n.fileOpens, n.openFiles, n.liveGraphs, n.flips, n.initCalls, n.windowModeCalls, n.textRasterised,
              n.textCacheHits, n.endCalls, n.caption.c_str());
  DxLib_End();
  std::printf("after end %d [%s]\n", HeadlessGetCounters().endCalls, HeadlessGetCounters().caption.c_str());
  return 0;
}
