// The collision tests with exact 32-bit float values.
#include <cmath>
#include <cstring>

#include "tests/game/support.h"

namespace {

// The table fixes two rules at once. The centre's projection must fall on the segment, with the
// first end point included and the second excluded, and the distance must be strictly less than
// the radius. For the flat segment at y = 100, a centre at y = 95 gives d2 = 25 against r*r = 64,
// a hit; at y = 92 it gives 64 against 64, a miss. Swapping the end points therefore changes which
// end is covered.
TEST(Collision, CircleHitsSegment) {
  struct Case {
    WallSegment seg;
    Circle c;
    bool hit;
    const char* why;
  };
  const WallSegment flat = Segment(0, 100, 100, 100);
  const Case cases[] = {
      {flat, {50, 95, 8}, true, "d2 = 25"},
      {flat, {0, 95, 8}, true, "centre beside the first end point"},
      {flat, {100, 95, 8}, false, "centre beside the second end point"},
      {flat, {-0.5f, 95, 8}, false, "overlaps the end point, no end caps"},
      {flat, {-1e-13f, 95, 8}, true, "before the first end point within the tolerance"},
      {flat, {-1e-11f, 95, 8}, false, "before the first end point beyond the tolerance"},
      {flat, {50, 92, 8}, false, "edge only touches the line: d2 = r*r"},
      {flat, {50, 92.001f, 8}, true, "just inside"},
      {flat, {50, 105, 8}, true, "below the segment too"},
      {Segment(5, 5, 5, 5), {5, 5, 8}, false, "zero length"},
      {Segment(100, 100, 0, 100), {0, 95, 8}, false, "reversed: the first end point is now at 100"},
      {Segment(100, 100, 0, 100), {100, 95, 8}, true, "reversed: first end point included"},
      {Segment(0, 0, 100, 100), {50, 60, 8}, true, "diagonal, 7.07 px off"},
      {Segment(0, 0, 100, 100), {50, 62, 8}, false, "diagonal, 8.49 px off"},
  };
  for (const Case& c : cases) EXPECT_EQ(CircleHitsSegment(c.seg, c.c), c.hit) << c.why;
}

TEST(Collision, SteepBoundaryIsExact) {
  // This float is 70 degrees rounded to 32 bits. It lies slightly below the exact 1.2217304763...,
  // so comparing it with the limit in double precision would wrongly make it not steep.
  EXPECT_TRUE(IsSteep(1.2217304706573486f));
  EXPECT_FALSE(IsSteep(1.221730351448059f));
  EXPECT_TRUE(IsSteep(-1.2217304706573486f));
  EXPECT_FALSE(IsSteep(-1.221730351448059f));
  // The two floats are neighbours: nothing lies between them.
  EXPECT_EQ(std::nextafter(1.221730351448059f, 2.0f), 1.2217304706573486f);
  EXPECT_FALSE(IsSteep(0.0f));
  EXPECT_TRUE(IsSteep(1.5707964f));
  // The angle is not folded back to a slope: a horizontal segment drawn from right to left has
  // angle pi and counts as steep, which is why the reversed floors further down are reported as
  // walls.
  EXPECT_TRUE(IsSteep(3.1415927f));
  EXPECT_TRUE(IsSteep(-3.1415927f));
}

// The expected results are those of a side test: two segments fail to cross only when both end
// points of one lie strictly on the same side of the other's line. Points on the line count as
// crossing, so collinear segments cross even with a gap, and the point (50, 0) crosses a segment
// that ends at x = 10.
TEST(Collision, SegmentsCross) {
  struct Case {
    WallSegment a, b;
    bool cross;
    const char* why;
  };
  const Case cases[] = {
      {Segment(0, 0, 10, 10), Segment(0, 10, 10, 0), true, "an X"},
      {Segment(0, 0, 10, 0), Segment(5, 0, 5, 10), true, "touching"},
      {Segment(0, 0, 10, 0), Segment(0, 1, 10, 1), false, "parallel"},
      {Segment(0, 0, 10, 0), Segment(20, 0, 30, 0), true, "one line, apart"},
      {Segment(0, 0, 10, 0), Segment(11, -5, 11, 5), false, "beyond the end"},
      {Segment(50, 0, 50, 0), Segment(0, 0, 10, 0), true, "a point on the other's line"},
      {Segment(5, 1, 5, 1), Segment(0, 0, 10, 0), false, "a point off the line"},
      {Segment(0, 0, 10, 0), Segment(10, 0, 20, 5), true, "end to end"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SegmentsCross(c.a, c.b), c.cross) << c.why;
    EXPECT_EQ(SegmentsCross(c.b, c.a), c.cross) << c.why << " (swapped)";
  }
}

TEST(Collision, FeetAgainstTheWallTable) {
  struct Case {
    std::vector<WallSegment> walls;
    Circle feet[2];
    bool result;
    int floorIndex, wallIndex;  // -1: none
    const char* why;
  };
  const Case cases[] = {
      {{Segment(0, 100, 100, 100)}, {{42, 95, 8}, {58, 95, 8}}, true, 0, -1, "a floor from above"},
      {{Segment(0, 100, 100, 100)}, {{42, 105, 8}, {58, 105, 8}}, false, -1, -1, "a floor from below"},
      {{Segment(0, 100, 100, 100)}, {{42, 100, 8}, {58, 100, 8}}, true, 0, -1, "centres on the line"},
      {{Segment(100, 100, 0, 100)}, {{42, 95, 8}, {58, 95, 8}}, true, -1, 0, "reversed: a wall above"},
      {{Segment(100, 100, 0, 100)}, {{42, 105, 8}, {58, 105, 8}}, true, -1, 0, "reversed: a wall below"},
      {{Segment(0, 100, 100, 100), Segment(0, 98, 100, 98), Segment(60, 0, 60, 200),
        Segment(62, 0, 62, 200)},
       {{42, 95, 8}, {58, 95, 8}},
       true,
       0,
       2,
       "the first floor and the first wall"},
      {{Segment(0, 0, 100, 274)}, {{42, 110, 8}, {58, 110, 8}}, true, 0, -1, "69.95 degrees: a floor"},
      {{Segment(0, 0, 100, 275)}, {{42, 110, 8}, {58, 110, 8}}, true, -1, 0, "70.02 degrees: a wall"},
      {{}, {{42, 95, 8}, {58, 95, 8}}, false, -1, -1, "no walls"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::memset(g_walls, 0, sizeof(g_walls));
    g_wallCount = static_cast<int>(c.walls.size());
    for (size_t i = 0; i < c.walls.size(); ++i) g_walls[i] = c.walls[i];
    // No case fills slot 127, so a pointer still aimed there shows that the function failed to
    // write its output, null included.
    const WallSegment* floor = &g_walls[127];  // always written
    const WallSegment* wall = &g_walls[127];
    EXPECT_EQ(CollideFeetWithWalls(c.feet, &floor, &wall), c.result);
    EXPECT_EQ(floor, c.floorIndex < 0 ? nullptr : &g_walls[c.floorIndex]);
    EXPECT_EQ(wall, c.wallIndex < 0 ? nullptr : &g_walls[c.wallIndex]);
    // The feet in the other order report the same segments.
    Circle swapped[2] = {c.feet[1], c.feet[0]};
    const WallSegment* floor2 = nullptr;
    const WallSegment* wall2 = nullptr;
    CollideFeetWithWalls(swapped, &floor2, &wall2);
    EXPECT_EQ(floor2, floor);
    EXPECT_EQ(wall2, wall);
    // Null outputs are not written.
    EXPECT_EQ(CollideFeetWithWalls(c.feet, nullptr, nullptr), c.result);
  }
  // These tests use no fixture that resets the globals, so the count is cleared by hand to leave
  // no walls to later tests in the process.
  g_wallCount = 0;
}

}  // namespace
