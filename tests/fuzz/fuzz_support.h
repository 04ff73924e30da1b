// What the fuzz targets share: the platform in its headless mode, and a folder of
// this process (under /dev/shm when it exists) into which each input is written
// as a file of media/, since the loaders read files by their "media\x" names.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/headless.h"
#include "platform/platform.h"

namespace fuzz {

inline std::string& Folder() {
  static std::string folder;
  return folder;
}

inline void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

// At exit: the platform releases what it holds (as a program's end does), and
// the folder goes.
inline void Stop() {
  DxLib_End();
  if (Folder().empty()) return;
  const std::string command = "rm -rf '" + Folder() + "'";
  if (std::system(command.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", Folder().c_str());
}

// Starts the platform afresh in the headless mode: every picture and file of the
// run before is released.
inline void StartPlatform() {
  HeadlessEnable();
  HeadlessSetFileRoot(Folder());
  Check(DxLib_Init() == 0, "DxLib_Init in the headless mode");
}

// Makes the folder and starts the platform; called once per process.
inline void Start() {
  const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  std::string pattern = std::string(base) + "/vorlith-fuzz-XXXXXX";
  Check(mkdtemp(pattern.data()) != nullptr, "a folder of this process");
  Folder() = pattern;
  Check(mkdir((Folder() + "/media").c_str(), 0700) == 0, "its media folder");
  std::atexit(Stop);
  StartPlatform();
}

// Writes the bytes as media/<name> and returns the name as the programs pass it.
inline std::string WriteMedia(const std::string& name, const uint8_t* data, size_t size) {
  const std::string path = Folder() + "/media/" + name;
  FILE* f = std::fopen(path.c_str(), "wb");
  Check(f != nullptr, "writing the input");
  if (size > 0) Check(std::fwrite(data, 1, size, f) == size, "writing the input");
  Check(std::fclose(f) == 0, "writing the input");
  return "media\\" + name;
}

inline void RemoveMedia(const std::string& name) { unlink((Folder() + "/media/" + name).c_str()); }

// The line reader's bounds on the number of lines of a file of n bytes: a line
// ends at the latest after 1023 bytes (1022 taken and a CR LF reaching one byte
// beyond), and every line but the one after an exactly full piece takes at least
// one byte. A file of n bytes with neither CR nor Shift-JIS lead byte is read in
// pieces of exactly 1022 bytes.
struct LineBounds {
  size_t least, most;
  bool exact;
};

inline bool IsSjisLead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

inline LineBounds BoundsOfLines(const uint8_t* data, size_t n) {
  bool plain = true;
  for (size_t i = 0; i < n; ++i)
    if (data[i] == '\r' || IsSjisLead(data[i])) plain = false;
  if (plain) {
    const size_t pieces = (n + 1021) / 1022;
    return {pieces, pieces, true};
  }
  return {(n + 1022) / 1023, n, false};
}

// The checks that hold after either program's loader has read the bytes into its
// table of walls: as many segments as the line reader's rules allow (at most the
// table's size), each with a finite angle in -pi..pi and its reserved fields 0.
template <typename Segment>
void CheckLoadedWalls(const uint8_t* data, size_t size, const Segment* walls, int count,
                      size_t capacity) {
  const LineBounds lines = BoundsOfLines(data, size);
  const size_t least = std::min<size_t>(lines.least, capacity);
  const size_t most = std::min<size_t>(lines.most, capacity);
  const size_t n = static_cast<size_t>(count);
  Check(n >= least && n <= most, "the number of segments fits the file's lines");
  if (lines.exact) Check(n == least, "a file without CR reads in pieces of 1022 bytes");
  for (int i = 0; i < count; ++i) {
    const Segment& w = walls[i];
    Check(std::isfinite(w.angle) && std::fabs(w.angle) <= 3.1415927f, "an angle in -pi..pi");
    Check(w.reserved0 == 0.0f && w.reserved1 == 0.0f, "the reserved fields stay 0");
  }
}

}  // namespace fuzz
