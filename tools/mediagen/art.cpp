/*
 * Reads a text art source into a table of colours by character and a table of pictures by grid
 * name. LoadArt is either outside a grid or collecting its rows, and it makes the picture at
 * "end". A colour must therefore be defined before the "end" of a grid that uses it. Faults end
 * the program with status 1, so callers get no error value to check.
 */
#include "art.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

static void Fail(const std::string& path, int line, const std::string& what) {
  std::fprintf(stderr, "mediagen: %s:%d: %s\n", path.c_str(), line, what.c_str());
  std::exit(1);
}

ArtFile LoadArt(const std::string& path) {
  std::ifstream in(path);
  if (!in) Fail(path, 0, "cannot open");
  ArtFile art;
  // With '.' in the table, the grid loop needs no special case for it. The colour branch refuses
  // '.' as a key, so this entry stays as it is.
  art.colours['.'] = kClear;
  std::string text;
  int lineNo = 0;
  std::string gridName;
  std::vector<std::string> rows;
  int gridLine = 0;
  while (std::getline(in, text)) {
    ++lineNo;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    // A non-empty name means a grid is open. This test precedes the skipping of blank and '#'
    // lines because inside a grid both are pixel rows.
    if (!gridName.empty()) {
      if (text != "end") {
        rows.push_back(text);
        continue;
      }
      size_t width = 0;
      for (const auto& r : rows) width = r.size() > width ? r.size() : width;
      if (rows.empty() || width == 0) Fail(path, gridLine, "empty grid " + gridName);
      Image img = MakeImage(static_cast<int>(width), static_cast<int>(rows.size()), kClear);
      for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x) {
          auto it = art.colours.find(rows[y][x]);
          if (it == art.colours.end())
            Fail(path, gridLine + 1 + static_cast<int>(y), std::string("unknown colour '") + rows[y][x] + "'");
          SetPx(img, static_cast<int>(x), static_cast<int>(y), it->second);
        }
      art.grids[gridName] = img;
      gridName.clear();
      rows.clear();
      continue;
    }
    if (text.empty() || text[0] == '#') continue;
    std::istringstream words(text);
    std::string word;
    words >> word;
    if (word == "colour") {
      std::string key, hex;
      words >> key >> hex;
      if (key.size() != 1 || key[0] == '.' || hex.size() != 6) Fail(path, lineNo, "bad colour line");
      char* end = nullptr;
      unsigned long v = std::strtoul(hex.c_str(), &end, 16);
      if (*end != '\0') Fail(path, lineNo, "bad colour value");
      art.colours[key[0]] = static_cast<Rgb>(v);
    } else if (word == "grid") {
      words >> gridName;
      if (gridName.empty()) Fail(path, lineNo, "grid without a name");
      gridLine = lineNo;
    } else {
      Fail(path, lineNo, "unknown line");
    }
  }
  if (!gridName.empty()) Fail(path, gridLine, "grid " + gridName + " has no end");
  return art;
}

// The reference points into art, so art must outlive its use.
const Image& ArtGrid(const ArtFile& art, const std::string& name) {
  auto it = art.grids.find(name);
  if (it == art.grids.end()) {
    std::fprintf(stderr, "mediagen: no grid named %s\n", name.c_str());
    std::exit(1);
  }
  return it->second;
}

Rgb ArtColour(const ArtFile& art, char key) {
  auto it = art.colours.find(key);
  if (it == art.colours.end()) {
    std::fprintf(stderr, "mediagen: no colour '%c'\n", key);
    std::exit(1);
  }
  return it->second;
}
