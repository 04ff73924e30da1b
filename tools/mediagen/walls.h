// The wall pictures, drawn from the stage maps themselves so that what the
// player sees is exactly where the walls and floors hold.
#pragma once

#include <string>
#include <vector>

#include "image.h"
#include "mapfile.h"

// The colours of one stage's walls (brick) and floors (stone ledges).
struct WallStyle {
  Rgb brick, brickDark, mortar;
  Rgb ledgeTop, ledgeBody, ledgeSeam, ledgeBottom;
  Rgb outline;
};

// Reads the map file at path (see ParseMap); a file that cannot be read ends
// the generator.
std::vector<MapSegment> ReadMapFile(const std::string& path);

// 640 by 480, magenta where there is no wall: bricks 12 px wide centred on each
// wall, ledges 10 px thick centred on each floor line.
Image RenderWalls(const std::vector<MapSegment>& segments, const WallStyle& style);
