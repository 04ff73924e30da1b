// Shared fixture of the prototype's tests: every prototype global back at its
// initial value, the platform in headless mode, and a temporary folder of small
// media files that the tests can change (the "media\x" paths resolve there).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless.h"
#include "prototype/proto.h"

// Puts every global of the prototype back to its value at program start.
void ResetProtoGlobals();

// Writes a 24-bit BMP of one colour, or a PNG of one colour.
void WriteBmp(const std::string& path, int width, int height, unsigned char r, unsigned char g,
              unsigned char b);
void WritePng(const std::string& path, int width, int height, unsigned char r, unsigned char g,
              unsigned char b);
void WriteFile(const std::string& path, const std::string& bytes);

// A segment as the map loader would store it (angle computed).
WallSegment Seg(float x1, float y1, float x2, float y2);
// Replaces the wall table by these segments.
void SetWalls(const std::vector<WallSegment>& walls);

// The draw calls of one kind in a log.
std::vector<DrawCall> CallsOf(const std::vector<DrawCall>& log, DrawOp op);

class ProtoTest : public ::testing::Test {
 protected:
  // Headless platform with a file root of fixture media; the platform is
  // initialised unless the test drives WinMain itself.
  void SetUp() override;
  void TearDown() override;

  // Writes the three pictures and the map into the fixture's media folder.
  void WriteMedia(const std::string& map);
  std::string MediaPath(const std::string& name) const;
  void RemoveMedia(const std::string& name);

  virtual bool InitPlatform() const { return true; }

  std::string root_;
};

// Tests that run WinMain, which initialises the platform itself.
class ProtoProgramTest : public ProtoTest {
 protected:
  bool InitPlatform() const override { return false; }
};
