// The steep rule: which wall segments are walls (steep) and which are floors.
// The game's collision tests and the media generator's wall pictures both class
// segments by it, so the pictures show each segment as the game treats it.
#pragma once

#include <cmath>

// A segment is steep (a wall) when kHalfPi - |angle| < kSteepLimit: half and a
// ninth of the float 3.1415925 that the tests take for pi.
constexpr float kHalfPi = 1.5707963f;
constexpr double kSteepLimit = 0.3490658336215549;

// The direction from the first end point to the second, as the wall map loader
// takes it: atan2 of the float differences, rounded to a float.
inline float SegmentAngle(float x1, float y1, float x2, float y2) {
  const float dy = y2 - y1;
  const float dx = x2 - x1;
  return static_cast<float>(std::atan2(static_cast<double>(dy), static_cast<double>(dx)));
}

// A segment more than 70 degrees from the horizontal is a wall: every vertical
// segment and every segment drawn from right to left is one.
inline bool IsSteep(float angle) {
  return static_cast<double>(kHalfPi) - static_cast<double>(std::fabs(angle)) < kSteepLimit;
}
