// Geometric tests of circles and wall segments.
//
// Every named quantity is a 32-bit float, rounded when it is formed; a sum or
// difference of two products is formed from the exact products (double) and
// rounded once. Products that are only compared are compared unrounded.
#include <cmath>

#include "game/game.h"

namespace {

// u.x * v.y - u.y * v.x from the exact products, rounded once.
float Cross(float ux, float uy, float vx, float vy) {
  return static_cast<float>(static_cast<double>(ux) * vy - static_cast<double>(uy) * vx);
}

// a.x * b.x + a.y * b.y from the exact products, rounded once.
float Dot(float ax, float ay, float bx, float by) {
  return static_cast<float>(static_cast<double>(ax) * bx + static_cast<double>(ay) * by);
}

}  // namespace

// True when the circle's centre projects onto the segment (first end point
// included, second excluded; no end caps) and lies closer than r to its line.
bool CircleHitsSegment(WallSegment segment, Circle circle) {
  float dx = segment.x2 - segment.x1;
  float dy = segment.y2 - segment.y1;
  float px = circle.x - segment.x1;
  float py = circle.y - segment.y1;
  float t = Dot(dx, dy, px, py);
  if (!(t > -kCollisionTolerance)) return false;
  float lengthSquared = Dot(dx, dy, dx, dy);
  if (!(t < lengthSquared)) return false;
  float len = static_cast<float>(std::sqrt(static_cast<double>(lengthSquared)));
  float ux = dx / len;
  float uy = dy / len;
  float s = Dot(ux, uy, px, py);
  float fx = segment.x1 + ux * s;
  float fy = segment.y1 + uy * s;
  float ex = circle.x - fx;
  float ey = circle.y - fy;
  float d2 = Dot(ex, ey, ex, ey);
  return static_cast<double>(d2) < static_cast<double>(circle.r) * circle.r;
}

// True when the two segments cross or touch: the end points of each lie on
// opposite sides of the other's line, or on it. Two segments on one line always
// count.
bool SegmentsCross(WallSegment a, WallSegment b) {
  float avecX = a.x2 - a.x1, avecY = a.y2 - a.y1;
  float bvecX = b.x1 - a.x1, bvecY = b.y1 - a.y1;
  float cvecX = b.x2 - a.x1, cvecY = b.y2 - a.y1;
  float dvecX = b.x2 - b.x1, dvecY = b.y2 - b.y1;
  float evecX = a.x1 - b.x1, evecY = a.y1 - b.y1;
  float fvecX = a.x2 - b.x1, fvecY = a.y2 - b.y1;
  float c1 = Cross(avecX, avecY, bvecX, bvecY);
  float c2 = Cross(avecX, avecY, cvecX, cvecY);
  float c3 = Cross(dvecX, dvecY, evecX, evecY);
  float c4 = Cross(dvecX, dvecY, fvecX, fvecY);
  if (!(static_cast<double>(c1) * c2 < static_cast<double>(kCollisionTolerance))) return false;
  return static_cast<double>(c3) * c4 < static_cast<double>(kCollisionTolerance);
}

// Tests both feet against every loaded segment and reports the first wall and
// the first floor in table order. A wall counts from either side, a floor only
// with the foot's centre on its upper side.
bool CollideFeetWithWalls(const Circle feet[2], const WallSegment** floorOut,
                          const WallSegment** wallOut) {
  bool result = false;
  const WallSegment* floor = nullptr;
  const WallSegment* wall = nullptr;
  for (int i = 0; i < g_wallCount && i < kMaxWalls; ++i) {
    const WallSegment& w = g_walls[i];
    for (int f = 0; f < 2; ++f) {
      if (!CircleHitsSegment(w, feet[f])) continue;
      if (IsSteep(w.angle)) {
        result = true;
        if (wall == nullptr) wall = &w;
      } else {
        // side = (y2 - y1)(cx - x1) - (x2 - x1)(cy - y1): 0 or more above the line.
        float segX = w.x2 - w.x1;
        float segY = w.y2 - w.y1;
        float relX = feet[f].x - w.x1;
        float relY = feet[f].y - w.y1;
        float side = static_cast<float>(static_cast<double>(segY) * relX -
                                        static_cast<double>(segX) * relY);
        if (side > -kCollisionTolerance) {
          result = true;
          if (floor == nullptr) floor = &w;
        }
      }
    }
  }
  if (floorOut != nullptr) *floorOut = floor;
  if (wallOut != nullptr) *wallOut = wall;
  return result;
}
