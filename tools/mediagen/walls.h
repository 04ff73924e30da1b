// The wall pictures, drawn from the stage maps themselves so that what the
// player sees is exactly where the walls and floors hold.
#pragma once

#include <string>
#include <vector>

#include "image.h"

struct MapSegment {
  int x1, y1, x2, y2;
};

// The colours of one stage's walls (brick) and floors (stone ledges).
struct WallStyle {
  Rgb brick, brickDark, mortar;
  Rgb ledgeTop, ledgeBody, ledgeSeam, ledgeBottom;
  Rgb outline;
};

// Reads a map as the programs do: lines ended by CR LF, "%d,%d,%d,%d" each,
// numbers that a line lacks carried over from the line before.
std::vector<MapSegment> ReadMapFile(const std::string& path);

// A floor runs left to right within 70 degrees of the horizontal; anything
// steeper, or drawn right to left, is a wall.
bool IsFloor(const MapSegment& s);

// 640 by 480, magenta where there is no wall: bricks 12 px wide centred on each
// wall, ledges 10 px thick centred on each floor line.
Image RenderWalls(const std::vector<MapSegment>& segments, const WallStyle& style);
