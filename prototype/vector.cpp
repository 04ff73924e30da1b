// Small operations on Vec2 values, the two integration steps by the frame time,
// the angle of a wall segment, and a bank of millisecond timers.
//
// Every component and scalar result is stored as a 32-bit float. A sum or a
// difference of two products is formed from the exact (double) products and
// rounded once, so the collision tests built on these helpers give the same
// results as the game's inline arithmetic.
#include <cmath>
#include <cstdint>

#include "prototype/proto.h"

Vec2 Vec2Add(Vec2 a, Vec2 b) { return Vec2{a.x + b.x, a.y + b.y}; }

Vec2 Vec2Sub(Vec2 a, Vec2 b) { return Vec2{a.x - b.x, a.y - b.y}; }

float Vec2Dot(Vec2 a, Vec2 b) {
  return static_cast<float>(static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y);
}

float Vec2Cross(Vec2 a, Vec2 b) {
  return static_cast<float>(static_cast<double>(a.x) * b.y - static_cast<double>(a.y) * b.x);
}

float Vec2LengthSq(Vec2 v) { return Vec2Dot(v, v); }

// The length is not tested: a zero vector gives not-a-number in both components.
Vec2 Vec2Normalize(Vec2 v) {
  const float s = Vec2LengthSq(v);
  const float len = static_cast<float>(std::sqrt(static_cast<double>(s)));
  return Vec2{v.x / len, v.y / len};
}

Vec2 ScaleToLength(Vec2 v, float length) {
  const Vec2 n = Vec2Normalize(v);
  return Vec2{n.x * length, n.y * length};
}

// A positive angle turns +x towards +y: clockwise on the screen.
Vec2 Vec2Rotate(Vec2 v, float angle) {
  const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
  const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
  return Vec2{static_cast<float>(static_cast<double>(v.x) * c - static_cast<double>(v.y) * s),
              static_cast<float>(static_cast<double>(v.x) * s + static_cast<double>(v.y) * c)};
}

Vec2 StepByFrameTime(Vec2 p, Vec2 v) {
  const float vx = v.x * g_frameTime;
  const float vy = v.y * g_frameTime;
  return Vec2{p.x + vx, p.y + vy};
}

Vec2 StepWithAcceleration(Vec2 p, Vec2 v, Vec2 acc) {
  const float dt = g_frameTime;
  const float q = dt * dt;
  return Vec2{p.x + v.x * dt + q * acc.x / 2.0f, p.y + v.y * dt + q * acc.y / 2.0f};
}

void ComputeSegmentAngle(WallSegment& segment) {
  const float dx = segment.x2 - segment.x1;
  const float dy = segment.y2 - segment.y1;
  segment.angle = static_cast<float>(std::atan2(static_cast<double>(dy), static_cast<double>(dx)));
}

// Deadlines are times of the masked clock. The sums and differences wrap in
// 32-bit two's complement; they are formed in unsigned arithmetic so that the
// wrap is defined.
static bool IsTimerIndex(int index) { return index >= 0 && index < kTimerCount; }

void StartTimer(int index, int ms) {
  // An index outside the bank (negative, or 32 and above) changes nothing.
  if (!IsTimerIndex(index)) return;
  const uint32_t deadline = static_cast<uint32_t>(NowMs()) + static_cast<uint32_t>(ms);
  g_timers[index] = static_cast<int32_t>(deadline);
}

int TimerElapsed(int index) {
  // An index outside the bank reads no deadline: 0.
  if (!IsTimerIndex(index)) return 0;
  const uint32_t elapsed = static_cast<uint32_t>(NowMs()) - static_cast<uint32_t>(g_timers[index]);
  return static_cast<int32_t>(elapsed);
}
