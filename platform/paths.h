// The path lookup of the platform (paths.cpp), which the picture loader, the
// text-file reader and the entry adapter all use. It needs no SDL, so that the
// entry adapter, built without SDL's headers, includes it too.
#pragma once

#include <string>

namespace plat {

// Maps a path as the programs write it to a file on this machine: backslashes
// become '/', relative paths start at the headless file root or the working
// directory, and a component that does not exist by its exact name is matched
// ignoring ASCII case. Returns the path to open ("" when nothing matches).
std::string ResolvePath(const char* path);

// What a message says of a path that was not found: the path as passed and the
// absolute folder in which the lookup found no match ("media\\x.bmp (looked in
// /games/v/media)"; "..., which has no media)" when a folder on the way is missing).
std::string NotFoundDetail(const char* path);

}  // namespace plat
