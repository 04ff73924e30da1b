// The circle-segment test with its overlay, the side and crossing tests, the
// foot query, and the two tests the frame does not call.
#include <cmath>

#include "proto_fixture.h"

namespace {

using Collision = ProtoTest;

// Number of pairs whose overlay was drawn: one grey circle each.
size_t OverlayPairs() { return CallsOf(HeadlessDrawLog(), DrawOp::Circle).size(); }

// Each row checks two separate results: whether the circle hits, and whether the pair's overlay
// was drawn. The overlay depends only on where the centre projects, so a miss may still draw.
TEST_F(Collision, CircleAgainstSegment) {
  struct Case {
    const char* name;
    WallSegment seg;
    Circle c;
    bool hit;
    bool drawn;  // the centre projects inside the segment
  };
  // Screen y grows downwards, so a centre at y 95 lies 5 above this line: squared distance 25
  // against a squared radius of 64, a hit.
  const WallSegment floor = Seg(0, 100, 100, 100);
  // The range of the projection includes the first end and excludes the second: x 0 counts, x 100
  // and x -0.5 do not, however near the circle is. The distance test is strict, so at y 92 the
  // squared distance 64 equals the squared radius and misses. A segment of zero length has no
  // direction to project on and never hits.
  const Case cases[] = {
      {"above, d2 25", floor, {50, 95, 8}, true, true},
      {"beside the first end", floor, {0, 95, 8}, true, true},
      {"beside the second end", floor, {100, 95, 8}, false, false},
      {"overlapping the first end, centre before it", floor, {-0.5f, 95, 8}, false, false},
      {"beyond the second end", floor, {130, 100, 8}, false, false},
      {"edge touching the line, d2 64", floor, {50, 92, 8}, false, true},
      {"inside but far away", floor, {50, 20, 8}, false, true},
      {"below", floor, {50, 104, 8}, true, true},
      {"zero length, centred on it", Seg(5, 5, 5, 5), {5, 5, 8}, false, false},
      {"steep wall", Seg(60, 0, 60, 200), {58, 95, 8}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The log grows with each call, so without clearing it here the count below would include the
    // rows before.
    HeadlessClearLog();
    EXPECT_EQ(CircleHitsSegment(c.seg, c.c), c.hit);
    // One overlay is four calls: the circle and three lines.
    EXPECT_EQ(HeadlessDrawLog().size(), c.drawn ? 4u : 0u);
  }
}

TEST_F(Collision, OverlayOfAPairThatProjectsInsideButMisses) {
  const unsigned int grey = GetColor(128, 128, 128);
  const unsigned int red = GetColor(255, 0, 0);
  HeadlessClearLog();
  // The centre is 19.4 above the line and the radius is 8.9, so this misses. The fractions show
  // how the overlay converts to whole pixels: 50.7, 80.6 and 8.9 are cut to 50, 80 and 8, where
  // rounding would give 51, 81 and 9.
  EXPECT_FALSE(CircleHitsSegment(Seg(0, 100, 100, 100), Circle{50.7f, 80.6f, 8.9f}));
  const std::vector<DrawCall>& log = HeadlessDrawLog();
  // A shorter log must end the test here, as the lines below index all four entries.
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0].op, DrawOp::Circle);
  EXPECT_EQ(log[0].x, 50);
  EXPECT_EQ(log[0].y, 80);
  EXPECT_EQ(log[0].a, 8);
  EXPECT_EQ(log[0].color, grey);
  EXPECT_EQ(log[0].trans, 0) << "an outline";
  // First end to the centre, in the literal colour value 0xffff.
  EXPECT_EQ(log[1].op, DrawOp::Line);
  EXPECT_EQ(log[1].x, 0);
  EXPECT_EQ(log[1].y, 100);
  EXPECT_EQ(log[1].x2, 50);
  EXPECT_EQ(log[1].y2, 80);
  EXPECT_EQ(log[1].color, 0xffffu);
  EXPECT_EQ(log[1].a, 1);
  // First end to the foot of the perpendicular, then on to the centre, in red.
  EXPECT_EQ(log[2].op, DrawOp::Line);
  EXPECT_EQ(log[2].x, 0);
  EXPECT_EQ(log[2].y, 100);
  EXPECT_EQ(log[2].x2, 50);
  EXPECT_EQ(log[2].y2, 100);
  EXPECT_EQ(log[2].color, red);
  EXPECT_EQ(log[2].a, 1);
  EXPECT_EQ(log[3].op, DrawOp::Line);
  EXPECT_EQ(log[3].x, 50);
  EXPECT_EQ(log[3].y, 100);
  EXPECT_EQ(log[3].x2, 50);
  EXPECT_EQ(log[3].y2, 80);
  EXPECT_EQ(log[3].color, red);
  EXPECT_EQ(log[3].a, 1);
}

TEST_F(Collision, OverlayOfASlantedPairThroughTheCamera) {
  // The camera is subtracted from what is drawn and leaves the hit test alone: the centre (20, 0)
  // appears at (10, -10), the first end (0, 0) at (-10, -10) and the foot (10, 10) at (0, 0).
  g_camera = Vec2{10, 10};
  HeadlessClearLog();
  // The segment y = x; the centre (20, 0) has its foot at (10, 10).
  EXPECT_FALSE(CircleHitsSegment(Seg(0, 0, 100, 100), Circle{20, 0, 8}));
  const std::vector<DrawCall>& log = HeadlessDrawLog();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0].x, 10);
  EXPECT_EQ(log[0].y, -10);
  EXPECT_EQ(log[2].x, -10);
  EXPECT_EQ(log[2].y, -10);
  EXPECT_EQ(log[2].x2, 0);
  EXPECT_EQ(log[2].y2, 0);
  EXPECT_EQ(log[3].x2, 10);
  EXPECT_EQ(log[3].y2, -10);
  // 14.14 from the line: a radius of 14.2 reaches it.
  EXPECT_TRUE(CircleHitsSegment(Seg(0, 0, 100, 100), Circle{20, 0, 14.2f}));
}

// The first two angles are neighbouring floats at 70 degrees, which pins the limit exactly: the
// upper one is already steep. Only the size of the angle counts, without folding at a right angle,
// so a level line running right to left, with angle pi, is steep as well.
TEST_F(Collision, SteepWallBoundary) {
  struct Case {
    float angle;
    bool steep;
  };
  const Case cases[] = {
      {1.2217304706573486f, true},   {1.221730351448059f, false},
      {-1.2217304706573486f, true},  {-1.221730351448059f, false},
      {0.0f, false},                 {1.5707964f, true},
      {-1.5707964f, true},           {3.1415927f, true},
      {2.0f, true},                  {-3.1415927f, true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSteepWall(c.angle), c.steep) << c.angle;
  // 69.95 and 70.02 degrees from the horizontal, both ways.
  EXPECT_FALSE(IsSteepWall(Seg(0, 0, 100, 274).angle));
  EXPECT_TRUE(IsSteepWall(Seg(0, 0, 100, 275).angle));
  EXPECT_FALSE(IsSteepWall(Seg(0, 0, 100, -274).angle));
  EXPECT_TRUE(IsSteepWall(Seg(0, 0, 100, -275).angle));
}

// The upper side follows the direction of the segment: reversing the ends swaps the answers. On
// the slanted line the height at x 50 is y 25, so y 20 is above it and y 30 below.
TEST_F(Collision, UpperSide) {
  const WallSegment ltr = Seg(0, 300, 100, 300);
  const WallSegment rtl = Seg(100, 300, 0, 300);
  EXPECT_TRUE(PointOnUpperSide(ltr, 50, 299));
  EXPECT_TRUE(PointOnUpperSide(ltr, 50, 300)) << "on the line counts as above";
  EXPECT_TRUE(PointOnUpperSide(ltr, 500, 300)) << "the line, not the segment";
  EXPECT_FALSE(PointOnUpperSide(ltr, 50, 300.01f));
  EXPECT_FALSE(PointOnUpperSide(rtl, 50, 299));
  EXPECT_TRUE(PointOnUpperSide(rtl, 50, 301));
  EXPECT_TRUE(PointOnUpperSide(Seg(0, 0, 100, 50), 50, 20));
  EXPECT_FALSE(PointOnUpperSide(Seg(0, 0, 100, 50), 50, 30));
}

// Touching counts as crossing. So does lying on the same line, even with a gap, as between x 10
// and x 20 in the row of collinear segments apart.
TEST_F(Collision, SegmentsCrossing) {
  struct Case {
    const char* name;
    WallSegment a, b;
    bool cross;
  };
  const Case cases[] = {
      {"X", Seg(0, 0, 10, 10), Seg(0, 10, 10, 0), true},
      {"touching", Seg(0, 0, 10, 0), Seg(5, 0, 5, 10), true},
      {"touching at end points", Seg(0, 0, 10, 0), Seg(10, 0, 20, 5), true},
      {"parallel", Seg(0, 0, 10, 0), Seg(0, 1, 10, 1), false},
      {"collinear apart", Seg(0, 0, 10, 0), Seg(20, 0, 30, 0), true},
      {"collinear overlapping", Seg(0, 0, 10, 0), Seg(5, 0, 30, 0), true},
      {"beyond the end", Seg(0, 0, 10, 0), Seg(11, -5, 11, 5), false},
      {"zero length on the line", Seg(50, 0, 50, 0), Seg(0, 0, 10, 0), true},
      {"zero length off the line", Seg(5, 1, 5, 1), Seg(0, 0, 10, 0), false},
      {"one side only", Seg(0, 0, 10, 0), Seg(5, 1, 5, 10), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessClearLog();
    EXPECT_EQ(SegmentsCross(c.a, c.b), c.cross);
    // The answer must not depend on the order of the arguments.
    EXPECT_EQ(SegmentsCross(c.b, c.a), c.cross);
    EXPECT_TRUE(HeadlessDrawLog().empty());
  }
}

TEST_F(Collision, FeetQuerySortsFloorsAndWalls) {
  // The outputs start at an entry that no row expects, so a null result proves that the query
  // wrote it.
  WallSegment* const junk = &g_walls[127];
  struct Case {
    const char* name;
    std::vector<WallSegment> walls;
    Circle feet[2];
    bool contact;
    int floor, wall;  // indices into g_walls, -1 for none
    size_t pairsDrawn;
  };
  // A steep segment is reported as a wall from either side, which is why the right-to-left lines
  // land there. Any other segment is a floor only for a foot on its upper side; from below it
  // gives no contact, though the circle overlaps it. The lowest index wins, not the deepest
  // overlap: foot 42 is 2 from segment 1 and foot 58 is 5 from segment 0, yet the floor is 0.
  // Finding a result does not end the search: two feet against four segments still draw 8 pairs.
  const Case cases[] = {
      {"floor from above", {Seg(0, 100, 100, 100)}, {{42, 95, 8}, {58, 95, 8}}, true, 0, -1, 2},
      {"floor from below", {Seg(0, 100, 100, 100)}, {{42, 105, 8}, {58, 105, 8}}, false, -1, -1,
       2},
      {"right-to-left line, above", {Seg(100, 100, 0, 100)}, {{42, 95, 8}, {58, 95, 8}}, true,
       -1, 0, 2},
      {"right-to-left line, below", {Seg(100, 100, 0, 100)}, {{42, 105, 8}, {58, 105, 8}}, true,
       -1, 0, 2},
      {"first floor and first wall of the table",
       {Seg(0, 100, 100, 100), Seg(0, 98, 100, 98), Seg(60, 0, 60, 200), Seg(62, 0, 62, 200)},
       {{42, 95, 8}, {58, 95, 8}},
       true,
       0,
       2,
       8},
      {"earlier floor wins though the other foot is deeper",
       {Seg(50, 100, 100, 100), Seg(0, 97, 50, 97)},
       {{42, 95, 8}, {58, 95, 8}},
       true,
       0,
       -1,
       2},
      {"floor from below beside a wall",
       {Seg(0, 100, 100, 100), Seg(60, 0, 60, 200)},
       {{42, 105, 8}, {58, 105, 8}},
       true,
       -1,
       1,
       4},
      {"projects inside but misses", {Seg(0, 100, 100, 100)}, {{42, 50, 8}, {58, 50, 8}}, false,
       -1, -1, 2},
      {"projects outside", {Seg(200, 100, 300, 100)}, {{42, 95, 8}, {58, 95, 8}}, false, -1, -1,
       0},
      {"no walls", {}, {{42, 95, 8}, {58, 95, 8}}, false, -1, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetWalls(c.walls);
    WallSegment* floor = junk;
    WallSegment* wall = junk;
    HeadlessClearLog();
    EXPECT_EQ(CollideFeetWithWalls(c.feet, 2, &floor, &wall), c.contact);
    // The outputs point into the table itself, so they are compared by address.
    EXPECT_EQ(floor, c.floor < 0 ? nullptr : &g_walls[c.floor]);
    EXPECT_EQ(wall, c.wall < 0 ? nullptr : &g_walls[c.wall]);
    EXPECT_EQ(OverlayPairs(), c.pairsDrawn);
    // The same with the feet swapped: the same outputs.
    const Circle swapped[2] = {c.feet[1], c.feet[0]};
    EXPECT_EQ(CollideFeetWithWalls(swapped, 2, &floor, &wall), c.contact);
    EXPECT_EQ(floor, c.floor < 0 ? nullptr : &g_walls[c.floor]);
    EXPECT_EQ(wall, c.wall < 0 ? nullptr : &g_walls[c.wall]);
  }
}

TEST_F(Collision, FeetQueryWithNoCirclesOrNullOutputs) {
  SetWalls({Seg(0, 100, 100, 100), Seg(60, 0, 60, 200)});
  const Circle feet[2] = {{42, 95, 8}, {58, 95, 8}};
  WallSegment* floor = &g_walls[5];
  WallSegment* wall = &g_walls[5];
  HeadlessClearLog();
  // With no circles the outputs are still reset to null.
  EXPECT_FALSE(CollideFeetWithWalls(feet, 0, &floor, &wall));
  EXPECT_EQ(floor, nullptr);
  EXPECT_EQ(wall, nullptr);
  EXPECT_TRUE(HeadlessDrawLog().empty());
  // Either output may be null; the return value still reports the contact.
  EXPECT_TRUE(CollideFeetWithWalls(feet, 2, nullptr, nullptr));
  // Only the first foot is tested here: it is 5 from the floor, but 18 from the wall at x 60.
  EXPECT_TRUE(CollideFeetWithWalls(feet, 1, &floor, nullptr));
  EXPECT_EQ(floor, &g_walls[0]);
  // The count is read from the table: an entry behind it is never tested.
  g_wallCount = 1;
  wall = &g_walls[5];
  // The second foot is 2 from the wall in entry 1, which the shortened count hides; the contact
  // comes from the floor alone.
  EXPECT_TRUE(CollideFeetWithWalls(feet, 2, nullptr, &wall));
  EXPECT_EQ(wall, nullptr);
}

TEST_F(Collision, CirclesOverlapAndPointInRect) {
  HeadlessClearLog();
  EXPECT_TRUE(CirclesOverlap(Circle{0, 0, 8}, Circle{15.9f, 0, 8}));
  // Taken before the calls below, which have circles of their own.
  const std::vector<DrawCall> circles = CallsOf(HeadlessDrawLog(), DrawOp::Circle);
  ASSERT_EQ(circles.size(), 2u);
  EXPECT_EQ(circles[0].x, 0);
  EXPECT_EQ(circles[1].x, 15);
  EXPECT_EQ(circles[0].color, GetColor(128, 128, 128));
  EXPECT_EQ(circles[0].trans, 0);
  EXPECT_FALSE(CirclesOverlap(Circle{0, 0, 8}, Circle{16, 0, 8})) << "touching is no overlap";
  // The squared distance is 288 here and 242 in the next check, against 256 for the radii
  // together.
  EXPECT_FALSE(CirclesOverlap(Circle{0, 0, 8}, Circle{12, 12, 8}));
  EXPECT_TRUE(CirclesOverlap(Circle{0, 0, 8}, Circle{11, 11, 8}));

  // All four edges are outside the area. The last two values take no part: a point at x -1 stays
  // outside although they are -5.
  const AreaRect r = {0, 0, 10, 20, -5, -5};
  EXPECT_TRUE(PointInRect(r, 5, 5));
  EXPECT_FALSE(PointInRect(r, 0, 5));
  EXPECT_FALSE(PointInRect(r, 10, 5));
  EXPECT_FALSE(PointInRect(r, 5, 0));
  EXPECT_FALSE(PointInRect(r, 5, 20));
  EXPECT_TRUE(PointInRect(r, 9.99f, 19.99f));
  EXPECT_FALSE(PointInRect(r, -1, 5));
}

}  // namespace
