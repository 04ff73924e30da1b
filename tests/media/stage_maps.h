// The four stage maps as the game reads them, and the enemies that each stage
// places on them, for the checks of the level design.
#pragma once

#include <string>
#include <vector>

struct Segment {
  int x1, y1, x2, y2;
};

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

// Reads a map by the game's rules: lines end at CR LF only, each parsed with
// "%d,%d,%d,%d", numbers missing from a line kept from the line before, every
// line one segment. A CR LF at the very end opens no further line.
std::vector<Segment> ReadMap(const std::string& bytes);
std::string ReadFileBytes(const std::string& path);

// A floor runs left to right within 70 degrees of the horizontal; every other
// segment is a wall.
bool IsFloorSegment(const Segment& s);
// The y of a floor's line at x (x between its ends).
double FloorYAt(const Segment& s, double x);

const std::vector<StageMap>& Stages();
