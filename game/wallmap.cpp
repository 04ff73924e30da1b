// The wall map loader: one segment per line "x1,y1,x2,y2" of a stage's map file.
#include <cstdio>

#include "game/game.h"

// Reads every line of the open file into g_walls from index 0 and closes the
// file; always 0. The four numbers carry over from line to line: a number that a
// line does not give keeps its value from the line before (0 on the first line),
// and every line adds a segment. The table holds 128 segments: further lines are
// still read to the end of the file but not stored.
int LoadWallSegments(int fileHandle) {
  char buf[kMapLineBufferSize] = {};
  int sx = 0, sy = 0, ex = 0, ey = 0;
  g_wallCount = 0;
  while (FileRead_eof(fileHandle) == 0) {
    FileRead_gets(buf, kMapLineBufferSize, fileHandle);
    std::sscanf(buf, "%d,%d,%d,%d", &sx, &sy, &ex, &ey);
    if (g_wallCount >= kMaxWalls) continue;
    WallSegment& w = g_walls[g_wallCount];
    w.x1 = static_cast<float>(sx);
    w.y1 = static_cast<float>(sy);
    w.x2 = static_cast<float>(ex);
    w.y2 = static_cast<float>(ey);
    w.angle = SegmentAngle(w.x1, w.y1, w.x2, w.y2);
    w.reserved0 = 0.0f;
    w.reserved1 = 0.0f;
    g_wallCount += 1;
  }
  FileRead_close(fileHandle);
  return 0;
}
