// The four stage maps as the game reads them, and the enemies that each stage
// places on them, for the checks of the level design: each stage is set up by the
// game's own set-up in the headless mode, and its enemies are read from the
// game's table.
#pragma once

#include <string>
#include <vector>

#include "mapfile.h"

using Segment = MapSegment;

struct EnemySpot {
  int x, y;
  int facingLeft;
};

// A stage as the game sets it up: the enemies of its own table and the walls
// that it read from its map.
struct StageMap {
  const char* mapFile;  // under media/
  std::vector<EnemySpot> enemies;
  std::vector<Segment> walls;
};

std::string ReadFileBytes(const std::string& path);

// The y of a floor's line at x (x between its ends).
double FloorYAt(const Segment& s, double x);

// The four stages in the order of their indexes (first, fourth, fifth and sixth
// map); empty when the platform cannot start.
const std::vector<StageMap>& Stages();
