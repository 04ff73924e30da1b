// Test support for the game: putting every game global back to its start value,
// media fixtures written into temp folders, and fixtures that bring the headless
// platform up around a test.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <string>
#include <vector>

#include "game/game.h"
#include "platform/headless.h"

// Every global of the game back to its value at program start.
void ResetGameGlobals();

// A folder with a media/ subfolder holding every picture and map the game reads:
// small pictures of the right frame layouts, and four maps that each start with
// the floor 0,430,640,430 under the player's start and hold 1, 2, 3 and 4
// segments (first, fourth, fifth, sixth map), so the count tells which was read.
// Files named in `omit` (e.g. "hit03.bmp") are left out.
std::string MakeMediaFixture(const std::vector<std::string>& omit = {});
// Writes a file below the folder (relative path with '/').
void WriteFixtureFile(const std::string& root, const std::string& relPath, const std::string& bytes);
void RemoveFixture(const std::string& root);

// Picture writers for fixtures.
void WriteBmp(const std::string& path, int width, int height, unsigned rgb);
void WritePng(const std::string& path, int width, int height, unsigned rgb);

// Calls of one kind in a draw log.
std::vector<DrawCall> CallsOf(const std::vector<DrawCall>& log, DrawOp op);
// The strings drawn in a log.
std::vector<std::string> StringsOf(const std::vector<DrawCall>& log);

// Platform up in headless mode on a full media fixture, game globals reset, and
// the shared pictures and first stage loaded by LoadAssets (as at start-up).
class GameFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // An empty stage for controller tests: no walls, no enemies, no shots, hooks
  // that never clear the stage and move no enemy; frame time 0.017.
  void EmptyStage();
  // Replaces the wall table by these segments (angles as the loader takes them).
  void SetWalls(const std::vector<WallSegment>& walls);
  // Keys held for the next frames (all others up).
  void HoldKeys(const std::vector<int>& keys);

  std::string root_;
};

// A segment as the loader makes it from x1,y1,x2,y2.
WallSegment Segment(float x1, float y1, float x2, float y2);

// Test hooks counting their calls.
extern int g_testSetUpCalls;
void TestSetUp();
int TestNeverCleared();
void TestNoEnemies();
