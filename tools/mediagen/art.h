// Hand-drawn pixel art kept as text in tools/mediagen/art/.
//
// An art file holds colour lines and grids:
//   # a comment
//   colour H 4a6ec8          one character stands for one colour (hex RRGGBB)
//   grid helmet              a grid: one text row per pixel row, up to "end"
//   ..HHHH..
//   end
// '.' is always "nothing here" (the transparent magenta). Rows shorter than the
// longest row of their grid are filled up with '.'.
#pragma once

#include <map>
#include <string>

#include "image.h"

struct ArtFile {
  std::map<char, Rgb> colours;
  std::map<std::string, Image> grids;
};

// Reads one art file; prints the reason and exits on any fault in it, so that a
// broken source never gives a half-made picture.
ArtFile LoadArt(const std::string& path);
const Image& ArtGrid(const ArtFile& art, const std::string& name);
Rgb ArtColour(const ArtFile& art, char key);
