#include "mapfile.h"

#include <cmath>
#include <cstdio>

std::vector<MapSegment> ParseMap(const std::string& bytes) {
  std::vector<MapSegment> out;
  int v[4] = {0, 0, 0, 0};
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t end = bytes.find("\r\n", pos);
    std::string line = bytes.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    pos = end == std::string::npos ? bytes.size() : end + 2;
    std::sscanf(line.c_str(), "%d,%d,%d,%d", &v[0], &v[1], &v[2], &v[3]);
    out.push_back({v[0], v[1], v[2], v[3]});
  }
  return out;
}

bool IsFloor(const MapSegment& s) {
  const float dx = static_cast<float>(s.x2) - static_cast<float>(s.x1);
  const float dy = static_cast<float>(s.y2) - static_cast<float>(s.y1);
  const float angle = static_cast<float>(std::atan2(static_cast<double>(dy), static_cast<double>(dx)));
  // Steep (a wall) when pi/2 - |angle| < pi/9, pi taken as the float 3.1415925.
  return !(static_cast<double>(1.5707963f) - std::fabs(static_cast<double>(angle)) < 0.3490658336215549);
}
