/*
 * Turns map text into wall segments and tells floors from walls by the angle of their end points.
 */
#include "mapfile.h"

#include <cstdio>

#include "game/steep.h"

std::vector<MapSegment> ParseMap(const std::string& bytes) {
  std::vector<MapSegment> out;
  int v[4] = {0, 0, 0, 0};
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t end = bytes.find("\r\n", pos);
    std::string line = bytes.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    // Without a further CR LF the rest is the last line, and this ends the loop.
    pos = end == std::string::npos ? bytes.size() : end + 2;
    // sscanf leaves unmatched numbers untouched, so "9,8" after "1,2,3,4" gives 9, 8, 3, 4.
    std::sscanf(line.c_str(), "%d,%d,%d,%d", &v[0], &v[1], &v[2], &v[3]);
    out.push_back({v[0], v[1], v[2], v[3]});
  }
  return out;
}

bool IsFloor(const MapSegment& s) {
  return !IsSteep(SegmentAngle(static_cast<float>(s.x1), static_cast<float>(s.y1), static_cast<float>(s.x2),
                               static_cast<float>(s.y2)));
}
