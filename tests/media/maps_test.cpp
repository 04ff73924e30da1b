// The stage maps as level design: the format the game reads, the bounds of its
// wall table and the screen, the floor under the start, and for every enemy of
// the stage a segment that its picture rests on or hangs from and a place,
// reachable from the start, from which the player's level shot reaches it.
#include <gtest/gtest.h>

#include <cmath>
#include <queue>
#include <set>

#include "stage_maps.h"

namespace {

std::string MapBytes(const StageMap& stage) { return ReadFileBytes(std::string(VORLITH_SOURCE_DIR) + "/media/" + stage.mapFile); }

// ---- the reader of these checks follows the game's reading rules --------------

TEST(MapReader, FollowsTheGamesLineRules) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<Segment> expected;
  };
  const std::vector<Case> cases = {
      {"empty file", "", {}},
      {"last line without an end", "10,400,630,400", {{10, 400, 630, 400}}},
      {"CR LF at the end opens no line", "1,2,3,4\r\n", {{1, 2, 3, 4}}},
      {"two numbers keep the other two", "1,2,3,4\r\n5,6\r\n", {{1, 2, 3, 4}, {5, 6, 3, 4}}},
      {"empty line repeats the segment", "1,2,3,4\r\n\r\n", {{1, 2, 3, 4}, {1, 2, 3, 4}}},
      {"lone LF ends no line", "1,2,3,4\n5,6,7,8\r\n", {{1, 2, 3, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Segment> got = ParseMap(c.bytes);
    ASSERT_EQ(got.size(), c.expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].x1, c.expected[i].x1);
      EXPECT_EQ(got[i].y1, c.expected[i].y1);
      EXPECT_EQ(got[i].x2, c.expected[i].x2);
      EXPECT_EQ(got[i].y2, c.expected[i].y2);
    }
  }
}

TEST(MapReader, ClassesFloorsAndWallsByTheSeventyDegreeRule) {
  EXPECT_TRUE(IsFloor({0, 300, 200, 300}));
  EXPECT_FALSE(IsFloor({200, 300, 0, 300}));   // right to left
  EXPECT_FALSE(IsFloor({100, 0, 100, 200}));
  EXPECT_TRUE(IsFloor({0, 0, 100, 274}));      // 69.95 degrees
  EXPECT_FALSE(IsFloor({0, 0, 100, 275}));     // 70.02 degrees
}

// ---- the format and the bounds ------------------------------------------------

TEST(StageMaps, AreTheMapsThatTheGamesStagesRead) {
  // The checks below read each map file by the name given here: the game's own
  // set-up of that stage read the same segments from it.
  ASSERT_EQ(Stages().size(), 4u) << "the game's stages could not be set up";
  for (const StageMap& stage : Stages()) {
    SCOPED_TRACE(stage.mapFile);
    std::vector<Segment> segs = ParseMap(MapBytes(stage));
    ASSERT_EQ(stage.walls.size(), segs.size());
    for (size_t i = 0; i < segs.size(); ++i) {
      EXPECT_EQ(stage.walls[i].x1, segs[i].x1) << "segment " << i;
      EXPECT_EQ(stage.walls[i].y1, segs[i].y1) << "segment " << i;
      EXPECT_EQ(stage.walls[i].x2, segs[i].x2) << "segment " << i;
      EXPECT_EQ(stage.walls[i].y2, segs[i].y2) << "segment " << i;
    }
    EXPECT_FALSE(stage.enemies.empty());
  }
}

TEST(StageMaps, EveryLineIsFourNumbersEndedByCrLf) {
  for (const StageMap& stage : Stages()) {
    SCOPED_TRACE(stage.mapFile);
    std::string bytes = MapBytes(stage);
    ASSERT_FALSE(bytes.empty());
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    size_t pos = 0;
    while (pos < bytes.size()) {
      size_t end = bytes.find("\r\n", pos);
      ASSERT_NE(end, std::string::npos);
      std::string line = bytes.substr(pos, end - pos);
      int a, b, c, d, n = 0;
      EXPECT_EQ(std::sscanf(line.c_str(), "%d,%d,%d,%d%n", &a, &b, &c, &d, &n), 4) << line;
      EXPECT_EQ(static_cast<size_t>(n), line.size()) << "trailing bytes in: " << line;
      EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "stray CR or LF in: " << line;
      pos = end + 2;
    }
  }
}

TEST(StageMaps, FitTheWallTableAndTheScreen) {
  for (const StageMap& stage : Stages()) {
    SCOPED_TRACE(stage.mapFile);
    std::vector<Segment> segs = ParseMap(MapBytes(stage));
    EXPECT_GT(segs.size(), 0u);
    EXPECT_LE(segs.size(), 128u);
    for (const Segment& s : segs) {
      for (int x : {s.x1, s.x2}) EXPECT_TRUE(x >= 0 && x <= 639) << x;
      for (int y : {s.y1, s.y2}) EXPECT_TRUE(y >= 0 && y <= 479) << y;
      EXPECT_FALSE(s.x1 == s.x2 && s.y1 == s.y2) << "segment of zero length";
    }
  }
}

TEST(StageMaps, HaveAFloorUnderTheStart) {
  // The player starts at (40, 400); its foot circles' centres at x 32 and 48
  // and y 426 must rest on a floor whose line lies 0 to 8 px below them.
  for (const StageMap& stage : Stages()) {
    SCOPED_TRACE(stage.mapFile);
    std::vector<Segment> segs = ParseMap(MapBytes(stage));
    for (int x = 32; x <= 48; ++x) {
      bool held = false;
      for (const Segment& s : segs)
        if (IsFloor(s) && x >= s.x1 && x < s.x2) {
          double y = FloorYAt(s, x);
          held = held || (y >= 426 && y <= 434);
        }
      EXPECT_TRUE(held) << "no floor under x " << x;
    }
  }
}

// ---- the enemies' places ---------------------------------------------------------

// An enemy's picture is drawn centred 15 px below its body centre and is 56 px
// high, so its base stands 40 px below the body centre.
const int kBaseBelowCentre = 40;

TEST(StageMaps, EveryEnemyRestsOnAFloorOrHangsFromAWall) {
  for (const StageMap& stage : Stages()) {
    SCOPED_TRACE(stage.mapFile);
    std::vector<Segment> segs = ParseMap(MapBytes(stage));
    for (const EnemySpot& e : stage.enemies) {
      bool supported = false;
      for (const Segment& s : segs) {
        if (IsFloor(s)) {
          // a ledge under the base, within the picture's width
          for (int x = e.x - 12; x <= e.x + 12 && !supported; ++x)
            if (x >= s.x1 && x <= s.x2) {
              double y = FloorYAt(s, x);
              supported = std::fabs(y - (e.y + kBaseBelowCentre)) <= 6;
            }
        } else if (s.x1 == s.x2) {
          // an upright wall beside the picture, reaching past its height
          int top = std::min(s.y1, s.y2), bottom = std::max(s.y1, s.y2);
          supported = supported ||
                      (std::abs(s.x1 - e.x) <= 36 && top <= e.y - 13 && bottom >= e.y + kBaseBelowCentre);
        }
      }
      EXPECT_TRUE(supported) << "enemy at (" << e.x << ", " << e.y << ") stands on nothing";
    }
    if (std::string(stage.mapFile) == "sixthmap.txt") {
      EXPECT_EQ(stage.enemies.size(), 42u);
    }
  }
}

// The player's centre rests 26 to 34 px above a floor's line; 30 is the middle.
const int kRestAboveFloor = 30;
// A press of Z on flat ground rises about 110 px; steps are kept within 95.
const int kStep = 95;

struct FloorRef {
  Segment s;
  // x of the player's centre on it: a foot circle's centre (x - 8 or x + 8)
  // must lie on the segment.
  int left() const { return s.x1 - 7; }
  int right() const { return s.x2 + 7; }
  bool Holds(int x) const { return x >= left() && x <= right() && x >= 8 && x <= 631; }
  double Y(int x) const { return FloorYAt(s, std::min(std::max(x, s.x1), s.x2 - 1)); }
};

std::vector<FloorRef> Floors(const std::vector<Segment>& segs) {
  std::vector<FloorRef> out;
  for (const Segment& s : segs)
    if (IsFloor(s)) out.push_back({s});
  return out;
}

// The floor that a player falling at x from height y lands on, -1 for none.
int FirstFloorBelow(const std::vector<FloorRef>& floors, int x, double y) {
  int best = -1;
  for (size_t i = 0; i < floors.size(); ++i)
    if (floors[i].Holds(x) && floors[i].Y(x) > y && (best < 0 || floors[i].Y(x) < floors[best].Y(x)))
      best = static_cast<int>(i);
  return best;
}

int StartFloor(const std::vector<FloorRef>& floors) { return FirstFloorBelow(floors, 40, 400); }

// Floors reachable from floor `from` (by default the one under the start):
// jumping straight up to a floor at most kStep higher, walking along, or
// walking off an end and falling. An end against a wall cannot be walked off.
std::set<int> ReachableFloors(const std::vector<FloorRef>& floors, int from = -2) {
  std::set<int> seen;
  std::queue<int> todo;
  int start = from == -2 ? StartFloor(floors) : from;
  if (start < 0) return seen;
  seen.insert(start);
  todo.push(start);
  while (!todo.empty()) {
    int a = todo.front();
    todo.pop();
    std::vector<int> next;
    for (size_t b = 0; b < floors.size(); ++b)
      for (int x = floors[a].left(); x <= floors[a].right(); x += 2) {
        if (!floors[a].Holds(x) || !floors[b].Holds(x)) continue;
        double rise = floors[a].Y(x) - floors[b].Y(x);
        if (rise >= 0 && rise <= kStep) next.push_back(static_cast<int>(b));
      }
    for (int edge : {floors[a].left() - 2, floors[a].right() + 2})
      for (int drift = 0; drift <= 40 && edge >= 8 && edge <= 631; drift += 4) {
        int x = edge < floors[a].left() ? edge - drift : edge + drift;
        int b = FirstFloorBelow(floors, x, floors[a].Y(x));
        if (b >= 0) next.push_back(b);
      }
    for (int b : next)
      if (seen.insert(b).second) todo.push(b);
  }
  return seen;
}

bool TouchesAnEnemy(const StageMap& stage, double x, double y) {
  for (const EnemySpot& e : stage.enemies) {
    double dx = e.x - x, dy = e.y - y;
    if (dx * dx + dy * dy < 37.0 * 37.0) return true;
  }
  return false;
}

TEST(StageMaps, EveryFloorCanBeReachedFromTheStart) {
  for (const StageMap& stage : Stages()) {
    SCOPED_TRACE(stage.mapFile);
    std::vector<FloorRef> floors = Floors(ParseMap(MapBytes(stage)));
    std::set<int> reached = ReachableFloors(floors);
    for (size_t i = 0; i < floors.size(); ++i)
      EXPECT_TRUE(reached.count(static_cast<int>(i)))
          << "floor " << floors[i].s.x1 << "," << floors[i].s.y1 << " - " << floors[i].s.x2 << "," << floors[i].s.y2;
  }
}

TEST(StageMaps, NoFloorIsADeadEnd) {
  // From every floor the player can get back to the start floor: no ledge
  // that it climbs or drops onto keeps it there, and no floor end drops it
  // out of the stage.
  for (const StageMap& stage : Stages()) {
    SCOPED_TRACE(stage.mapFile);
    std::vector<Segment> segs = ParseMap(MapBytes(stage));
    std::vector<FloorRef> floors = Floors(segs);
    int start = StartFloor(floors);
    for (size_t i = 0; i < floors.size(); ++i) {
      const Segment& s = floors[i].s;
      EXPECT_TRUE(ReachableFloors(floors, static_cast<int>(i)).count(start))
          << "no way back from floor " << s.x1 << "," << s.y1 << " - " << s.x2 << "," << s.y2;
      for (int edge : {floors[i].left() - 2, floors[i].right() + 2}) {
        if (edge < 8 || edge > 631) continue;   // against the screen's edge walls
        EXPECT_GE(FirstFloorBelow(floors, edge, floors[i].Y(edge)), 0)
            << "walking off floor " << s.x1 << "," << s.y1 << " at x " << edge << " falls out";
      }
    }
  }
}

TEST(StageMaps, EveryEnemyHasAFiringSpot) {
  // A reachable floor point, clear of every enemy's body, from which the
  // player's centre is level with the enemy (within 12 px, inside the 19 px
  // band with the rest depth's play) standing, or reaches its level in a jump,
  // at least 40 px from it horizontally.
  for (const StageMap& stage : Stages()) {
    SCOPED_TRACE(stage.mapFile);
    std::vector<FloorRef> floors = Floors(ParseMap(MapBytes(stage)));
    std::set<int> reached = ReachableFloors(floors);
    for (const EnemySpot& e : stage.enemies) {
      bool standing = false, jumping = false;
      for (int i : reached)
        for (int x = floors[i].left(); x <= floors[i].right(); ++x) {
          if (!floors[i].Holds(x) || std::abs(x - e.x) < 40) continue;
          double centre = floors[i].Y(x) - kRestAboveFloor;
          if (TouchesAnEnemy(stage, x, centre)) continue;
          if (std::fabs(centre - e.y) <= 12) standing = true;
          if (centre - e.y > 12 && centre - e.y <= kStep && !TouchesAnEnemy(stage, x, e.y)) jumping = true;
        }
      EXPECT_TRUE(standing || jumping) << "no firing spot for the enemy at (" << e.x << ", " << e.y << ")";
    }
  }
}

// ---- the routes through the hard stages --------------------------------------------

TEST(StageMaps, FifthMapOffersALevelSpotOutOfTheFastShootersRange) {
  // The wall turret at (26, 65) fires without pause while the player is within
  // 500 px; a ledge level with it beyond that range lets the player fight it
  // unhurt.
  const StageMap& stage = Stages()[2];
  std::vector<FloorRef> floors = Floors(ParseMap(MapBytes(stage)));
  std::set<int> reached = ReachableFloors(floors);
  bool found = false;
  for (int i : reached)
    for (int x = floors[i].left(); x <= floors[i].right(); ++x) {
      if (!floors[i].Holds(x)) continue;
      double centre = floors[i].Y(x) - kRestAboveFloor, dx = x - 26.0, dy = centre - 65.0;
      if (std::fabs(dy) <= 12 && dx * dx + dy * dy >= 510.0 * 510.0) found = true;
    }
  EXPECT_TRUE(found);
}

TEST(StageMaps, SixthMapStartsOutOfEveryLineOfFire) {
  // At rest on the start floor (centre 26 to 34 px above it) no row of the
  // sixth stage's enemies fires at the player's height.
  const StageMap& stage = Stages()[3];
  std::vector<FloorRef> floors = Floors(ParseMap(MapBytes(stage)));
  int start = FirstFloorBelow(floors, 40, 400);
  ASSERT_GE(start, 0);
  for (double centre = floors[start].Y(40) - 34; centre <= floors[start].Y(40) - 26; centre += 1)
    for (const EnemySpot& e : stage.enemies) EXPECT_GE(std::fabs(centre - e.y), 32) << "row at y " << e.y;
}

}  // namespace
