/*
 * Reads the stages back from the game's own globals for the map checks. Stages() starts the
 * library headless, runs the set-ups in turn and copies the enemy and wall tables after each,
 * before the next set-up can replace them.
 */
#include "stage_maps.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "game/game.h"
#include "platform/headless.h"

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The segment must not be upright, as x1 == x2 divides by zero. For 0,0 to 100,274, x 50 gives
// 137.
double FloorYAt(const Segment& s, double x) {
  return s.y1 + (s.y2 - s.y1) * (x - s.x1) / static_cast<double>(s.x2 - s.x1);
}

namespace {

// Sets one stage up with the game's own set-up and reads what it placed.
StageMap SetUpStage(const char* mapFile, void (*setUp)()) {
  StageMap stage = {mapFile, {}, {}};
  setUp();
  for (int i = 0; i < g_enemyCount && i < kMaxEnemies; ++i) {
    const Enemy& e = g_enemies[i];
    stage.enemies.push_back({static_cast<int>(std::lround(e.x)), static_cast<int>(std::lround(e.y)), e.facingLeft});
  }
  for (int i = 0; i < g_wallCount && i < kMaxWalls; ++i) {
    const WallSegment& w = g_walls[i];
    stage.walls.push_back({static_cast<int>(w.x1), static_cast<int>(w.y1), static_cast<int>(w.x2),
                           static_cast<int>(w.y2)});
  }
  return stage;
}

}  // namespace

const std::vector<StageMap>& Stages() {
  // Built once, on the first call; a failed start leaves the list empty for the whole run.
  static const std::vector<StageMap> stages = [] {
    std::vector<StageMap> out;
    HeadlessEnable();
    HeadlessSetFileRoot(VORLITH_SOURCE_DIR);
    if (DxLib_Init() == -1) return out;
    // Tests pick stages by index, 2 for the fifth map and 3 for the sixth, so the order matters.
    out.push_back(SetUpStage("firstmap.txt", SetUpFirstMapStage));
    out.push_back(SetUpStage("fourthmap.txt", SetUpFourthMapStage));
    out.push_back(SetUpStage("fifthmap.txt", SetUpFifthMapStage));
    out.push_back(SetUpStage("sixthmap.txt", SetUpSixthMapStage));
    DxLib_End();
    return out;
  }();
  return stages;
}
