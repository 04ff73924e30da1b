// The wall map format as the programs read it, shared by the wall renderer and
// the level-design checks so both see the same segments and the same
// wall-or-floor rule.
#pragma once

#include <string>
#include <vector>

struct MapSegment {
  int x1, y1, x2, y2;
};

// Lines end at CR LF only, each parsed with "%d,%d,%d,%d"; numbers that a line
// lacks are carried over from the line before (0 before the first line), and
// every line is one segment. A CR LF at the very end opens no further line.
std::vector<MapSegment> ParseMap(const std::string& bytes);

// A floor runs left to right within 70 degrees of the horizontal; anything
// steeper, or drawn right to left, is a wall: the game's own steep rule, on the
// angle as the game's loader takes it.
bool IsFloor(const MapSegment& s);
