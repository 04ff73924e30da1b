// The prototype's entry point, its frame loop and its start-up loading: the
// player's frames, the background, the wall picture and the wall map.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "prototype/proto.h"

// The player's picture: 11 frames of 64 by 64 pixels in one row.
constexpr int kPlayerFrameSize = 64;
constexpr int kPlayerFramesAcross = 11;
constexpr int kPlayerFramesDown = 1;

// The line buffer of the map reader and the size passed to the line reader.
constexpr int kLineBufferSize = 1024;
constexpr int kLineReadSize = 1023;

int NowMs() { return static_cast<int>(static_cast<unsigned int>(GetNowCount(FALSE)) & kClockMask); }

// The elapsed time is the forward distance from the last reading on the masked
// clock, so a wrap of the clock never gives a negative time; whenever the clock
// does not wrap it is the plain difference. No lower bound: a pass within the
// same millisecond gives 0.
void UpdateFrameTime() {
  const int now = NowMs();
  const uint32_t elapsed =
      (static_cast<uint32_t>(now) - static_cast<uint32_t>(g_lastClock)) & kClockMask;
  g_frameTime = static_cast<float>(elapsed) / kMsPerSecond;
  g_lastClock = now;
  if (g_frameTime > kMaxFrameTime) g_frameTime = kMaxFrameTime;
}

// Reads the map: one segment per line "x1,y1,x2,y2". A number that a line does
// not give keeps its value from the line before (0 before the first line), and
// every line adds a segment. Segments after the table's 128th are read and
// dropped. -1 when the file cannot be opened; the table is then left as it was.
int LoadWallSegments(const char* path) {
  const int h = FileRead_open(path, FALSE);
  if (h == 0) return -1;
  g_wallCount = 0;
  char buf[kLineBufferSize] = {};
  int sx = 0;
  int sy = 0;
  int ex = 0;
  int ey = 0;
  while (FileRead_eof(h) == 0) {
    FileRead_gets(buf, kLineReadSize, h);
    std::sscanf(buf, "%d,%d,%d,%d", &sx, &sy, &ex, &ey);
    WallSegment l = {static_cast<float>(sx), static_cast<float>(sy), static_cast<float>(ex),
                     static_cast<float>(ey), 0.0f, 0.0f, 0.0f};
    ComputeSegmentAngle(l);
    if (g_wallCount < kMaxWallSegments) {
      g_walls[g_wallCount] = l;
      ++g_wallCount;
    }
  }
  FileRead_close(h);
  return 0;
}

// Loads each picture and the map once. The first failure returns -1; what was
// loaded stays loaded.
int LoadAssets() {
  if (LoadDivGraph("media\\player01.bmp", kPlayerFrameCount, kPlayerFramesAcross,
                   kPlayerFramesDown, kPlayerFrameSize, kPlayerFrameSize, g_playerFrames,
                   FALSE) == -1) {
    return -1;
  }
  g_backgroundImage = LoadGraph("media\\back01.png", FALSE);
  g_wallImage = LoadGraph("media\\wall01.bmp", FALSE);
  if (g_backgroundImage == -1 || g_wallImage == -1) return -1;
  if (LoadWallSegments("media\\firstmap.txt") == -1) return -1;
  return 1;
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR cmdLine, int) {
  // Full screen only for the exact command line "-f"; no command line at all is
  // taken as the empty one.
  const char* commandLine = cmdLine != nullptr ? cmdLine : "";
  if (std::strcmp(commandLine, "-f") != 0) ChangeWindowMode(TRUE);
  if (DxLib_Init() == -1) return -1;
  SetDrawScreen(DX_SCREEN_BACK);
  // A failed load leaves the platform running: the program just ends.
  if (LoadAssets() == -1) return -1;

  const AreaRect gf = kInitialActiveArea;
  g_activeArea = gf;
  g_camera = Vec2{0.0f, 0.0f};
  const AreaRect gs = kInitialScreenArea;
  g_screenArea = gs;
  g_lastClock = NowMs();

  while (ProcessMessage() == 0 && CheckHitKey(KEY_INPUT_ESCAPE) == 0) {
    ClearDrawScreen();
    Play();
    ScreenFlip();
    UpdateFrameTime();
  }
  DxLib_End();
  return 0;
}
