// Collision tests of the foot circles against the wall segments, with the debug
// overlay that shows each circle-segment test whose projection passes.
//
// Every named quantity is a 32-bit float. The products compared against the
// tolerance (c1*c2, c3*c4 and r*r) are exact in double and not rounded.
#include <cmath>

#include "prototype/proto.h"

// The steep-wall boundary from the collision tests' pi: pi/2 is exact as a
// float, pi/9 is taken in double, and the subtraction and comparison are done in
// double.
static const double kHalfPi = static_cast<double>(kPi) / 2.0;
static const double kNinthPi = static_cast<double>(kPi) / 9.0;

constexpr int kOverlayLineThickness = 1;

static unsigned int OverlayGrey() { return GetColor(128, 128, 128); }
static unsigned int OverlayRed() { return GetColor(255, 0, 0); }

// More than 70 degrees from the horizontal, which takes in every segment drawn
// from right to left.
bool IsSteepWall(float angle) {
  const float a = std::fabs(angle);
  return kHalfPi - static_cast<double>(a) < kNinthPi;
}

// True when the circle's centre projects onto the segment, from its first end
// (included) to its second (excluded), and lies closer to its line than the
// radius. There are no end caps, and a segment of zero length is never hit.
// Once the projection passes, the circle and the three lines of the distance
// test are drawn, hit or not.
bool CircleHitsSegment(WallSegment seg, Circle circle) {
  const Vec2 p1 = {seg.x1, seg.y1};
  const Vec2 p2 = {seg.x2, seg.y2};
  const Vec2 c = {circle.x, circle.y};
  const Vec2 avec = Vec2Sub(c, p1);
  const Vec2 bvec = Vec2Sub(p2, p1);
  const float t = Vec2Dot(avec, bvec);
  const float l = Vec2LengthSq(bvec);
  if (!(t > -kTolerance)) return false;
  if (!(t < l)) return false;

  const Vec2 bnvec = Vec2Normalize(bvec);
  const float k = Vec2Dot(avec, bnvec);
  const Vec2 kouten = Vec2Add(p1, Vec2{bnvec.x * k, bnvec.y * k});
  const Vec2 dist = Vec2Sub(c, kouten);
  const float d2 = Vec2LengthSq(dist);

  DrawCircleWorld(circle, OverlayGrey(), FALSE);
  const Vec2 centre = Vec2Add(p1, avec);
  DrawLineWorld(p1.x, p1.y, centre.x, centre.y, kOverlayCentreLineColor, kOverlayLineThickness);
  DrawLineWorld(p1.x, p1.y, kouten.x, kouten.y, OverlayRed(), kOverlayLineThickness);
  DrawLineWorld(kouten.x, kouten.y, c.x, c.y, OverlayRed(), kOverlayLineThickness);

  return static_cast<double>(d2) < static_cast<double>(circle.r) * circle.r;
}

// Left of the direction from the first end to the second as seen on the screen:
// above a segment drawn from left to right. A point on the line counts.
bool PointOnUpperSide(WallSegment seg, float px, float py) {
  const Vec2 a = {px - seg.x1, py - seg.y1};
  const Vec2 s = {seg.x2 - seg.x1, seg.y2 - seg.y1};
  return Vec2Cross(a, s) > -kTolerance;
}

// True when the end points of each segment lie on opposite sides of the other's
// line, or on it: touching counts, and so do collinear segments, also apart.
bool SegmentsCross(WallSegment a, WallSegment b) {
  const Vec2 a1 = {a.x1, a.y1};
  const Vec2 a2 = {a.x2, a.y2};
  const Vec2 b1 = {b.x1, b.y1};
  const Vec2 b2 = {b.x2, b.y2};
  const Vec2 u = Vec2Sub(a2, a1);
  const Vec2 w = Vec2Sub(b2, b1);
  const float c1 = Vec2Cross(u, Vec2Sub(b1, a1));
  const float c2 = Vec2Cross(u, Vec2Sub(b2, a1));
  const float c3 = Vec2Cross(w, Vec2Sub(a1, b1));
  const float c4 = Vec2Cross(w, Vec2Sub(a2, b1));
  const double tolerance = kTolerance;
  return static_cast<double>(c1) * c2 < tolerance && static_cast<double>(c3) * c4 < tolerance;
}

// Tests every pair of segment and circle, segments in table order and circles in
// array order, with no early exit so that the overlay shows every pair. Reports
// the first steep wall touched and the first floor touched from above; a floor
// touched from below is no contact.
bool CollideFeetWithWalls(const Circle* circles, int count, WallSegment** floorOut,
                          WallSegment** wallOut) {
  bool contact = false;
  WallSegment* floor = nullptr;
  WallSegment* wall = nullptr;
  for (int i = 0; i < g_wallCount && i < kMaxWallSegments; ++i) {
    WallSegment* seg = &g_walls[i];
    for (int j = 0; j < count; ++j) {
      const Circle& circle = circles[j];
      if (!CircleHitsSegment(*seg, circle)) continue;
      if (IsSteepWall(seg->angle)) {
        contact = true;
        if (wall == nullptr) wall = seg;
      } else if (PointOnUpperSide(*seg, circle.x, circle.y)) {
        contact = true;
        if (floor == nullptr) floor = seg;
      }
    }
  }
  if (floorOut != nullptr) *floorOut = floor;
  if (wallOut != nullptr) *wallOut = wall;
  return contact;
}

// Draws both circles as grey outlines, then tells whether they overlap.
bool CirclesOverlap(Circle a, Circle b) {
  DrawCircleWorld(a, OverlayGrey(), FALSE);
  DrawCircleWorld(b, OverlayGrey(), FALSE);
  const float reach = a.r + b.r;
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  return reach * reach > dx * dx + dy * dy;
}

// Strictly inside; the rectangle's width and height are not read.
bool PointInRect(AreaRect rect, float px, float py) {
  return rect.left < px && px < rect.right && rect.top < py && py < rect.bottom;
}
