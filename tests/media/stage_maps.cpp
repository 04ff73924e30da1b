#include "stage_maps.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

double FloorYAt(const Segment& s, double x) {
  return s.y1 + (s.y2 - s.y1) * (x - s.x1) / static_cast<double>(s.x2 - s.x1);
}

static std::vector<EnemySpot> Row(int y, int facingLeft, std::initializer_list<int> xs) {
  std::vector<EnemySpot> out;
  for (int x : xs) out.push_back({x, y, facingLeft});
  return out;
}

static std::vector<EnemySpot> Join(std::initializer_list<std::vector<EnemySpot>> parts) {
  std::vector<EnemySpot> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

const std::vector<StageMap>& Stages() {
  static const std::vector<StageMap> stages = {
      {"firstmap.txt", "wall06.bmp", 3,
       {{230, 167, 0}, {200, 390, 1}, {577, 100, 1}, {75, 52, 0}, {500, 314, 1}}},
      {"fourthmap.txt", "wall10.PNG", 6,
       {{535, 326, 1}, {26, 103, 0}, {38, 242, 0}, {36, 354, 0}, {512, 122, 1}, {453, 211, 1}, {600, 388, 1}}},
      {"fifthmap.txt", "wall11.PNG", 43, {{26, 65, 0}, {340, 163, 0}}},
      {"sixthmap.txt", "wall500.PNG", 5,
       Join({Row(256, 0, {3, 84}), Row(154, 0, {3, 84}),
             Row(64, 1, {635, 605, 575, 545, 515, 485, 455, 425, 395, 275, 245, 215, 185, 155}),
             Row(285, 0, {539, 509, 479, 449}), Row(64, 0, {5}), Row(433, 1, {634, 563, 502, 441, 380, 317, 265}),
             Row(347, 1, {634, 563, 502, 441, 317, 265}), Row(126, 1, {633, 613, 593, 573, 553}),
             Row(347, 1, {380})})},
  };
  return stages;
}
