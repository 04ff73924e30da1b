// The four stage maps as the game reads them, and the enemies that each stage
// places on them, for the checks of the level design.
#pragma once

#include <string>
#include <vector>

#include "mapfile.h"

using Segment = MapSegment;

struct EnemySpot {
  int x, y;
  int facingLeft;
};

struct StageMap {
  const char* mapFile;     // under media/
  const char* wallPicture;
  int lives;
  std::vector<EnemySpot> enemies;
};

std::string ReadFileBytes(const std::string& path);

// The y of a floor's line at x (x between its ends).
double FloorYAt(const Segment& s, double x);

const std::vector<StageMap>& Stages();
