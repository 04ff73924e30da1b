#include "walls.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

std::vector<MapSegment> ReadMapFile(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    std::fprintf(stderr, "mediagen: cannot open %s\n", path.c_str());
    std::exit(1);
  }
  std::string bytes;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
  std::fclose(f);
  return ParseMap(bytes);
}

// Where pixel (x, y) lies relative to a segment: along it (u, px from the first
// end) and across it (v, px; negative above a floor drawn left to right).
static bool Locate(const MapSegment& s, int x, int y, double halfWidth, double* u, double* v, double* len) {
  double dx = s.x2 - s.x1, dy = s.y2 - s.y1;
  *len = std::sqrt(dx * dx + dy * dy);
  if (*len == 0) return false;
  double px = x + 0.5 - s.x1, py = y + 0.5 - s.y1;
  *u = (px * dx + py * dy) / *len;
  *v = (px * dy - py * dx) / *len * -1.0;
  return *u >= -0.5 && *u <= *len + 0.5 && std::fabs(*v) <= halfWidth;
}

Image RenderWalls(const std::vector<MapSegment>& segments, const WallStyle& style) {
  Image img = MakeImage(640, 480, kClear);
  double u, v, len;
  for (const MapSegment& s : segments) {   // walls first: brick courses 6 px high
    if (IsFloor(s)) continue;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        if (!Locate(s, x, y, 6.0, &u, &v, &len)) continue;
        int course = y / 6, shift = (course % 2) * 6;
        bool mortar = y % 6 == 5 || (x + shift) % 12 == 11;
        Rgb c = mortar ? style.mortar : (((x + shift) / 12 + course) % 3 == 0 ? style.brickDark : style.brick);
        SetPx(img, x, y, c);
      }
  }
  for (const MapSegment& s : segments) {   // floors on top: a lit top, stone blocks, a shadowed edge
    if (!IsFloor(s)) continue;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        if (!Locate(s, x, y, 5.0, &u, &v, &len)) continue;
        Rgb c;
        if (v < -3.0)
          c = style.ledgeTop;
        else if (v > 3.0)
          c = style.ledgeBottom;
        else
          c = std::fmod(u, 24.0) < 1.0 ? style.ledgeSeam : style.ledgeBody;
        SetPx(img, x, y, c);
      }
  }
  AddOutline(img, style.outline);
  return img;
}
