// The vector helpers, the integration steps, the segment angle and the timers.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "proto_fixture.h"

namespace {

using VectorHelpers = ProtoTest;

// One row of operands with expected results. The values are small and exact in float, so the test
// can compare with plain equality; cross is a.x * b.y - a.y * b.x, for the last row 20 - 2 = 18.
struct BinaryCase {
  Vec2 a, b;
  Vec2 sum, diff;
  float dot, cross;
};

TEST_F(VectorHelpers, SumDifferenceDotAndCross) {
  const BinaryCase cases[] = {
      {{1, 0}, {0, 1}, {1, 1}, {1, -1}, 0, 1},
      {{0, 1}, {1, 0}, {1, 1}, {-1, 1}, 0, -1},
      {{3, 4}, {3, 4}, {6, 8}, {0, 0}, 25, 0},
      {{-2.5f, 0.5f}, {4, -8}, {1.5f, -7.5f}, {-6.5f, 8.5f}, -14, 18},
  };
  for (const BinaryCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "a=(" << c.a.x << "," << c.a.y << ") b=(" << c.b.x << ","
                                    << c.b.y << ")");
    const Vec2 s = Vec2Add(c.a, c.b);
    const Vec2 d = Vec2Sub(c.a, c.b);
    EXPECT_EQ(s.x, c.sum.x);
    EXPECT_EQ(s.y, c.sum.y);
    EXPECT_EQ(d.x, c.diff.x);
    EXPECT_EQ(d.y, c.diff.y);
    EXPECT_EQ(Vec2Dot(c.a, c.b), c.dot);
    EXPECT_EQ(Vec2Cross(c.a, c.b), c.cross);
  }
  EXPECT_EQ(Vec2LengthSq(Vec2{3, 4}), 25.0f);
  EXPECT_EQ(Vec2LengthSq(Vec2{-1.5f, 2}), 6.25f);
}

TEST_F(VectorHelpers, DotRoundsTheExactSumOnce) {
  // 4097 * 4097 = 16785409 is not a float; the exact sum with -16785408 is 1.
  EXPECT_EQ(Vec2Dot(Vec2{4097, 1}, Vec2{4097, -16785408}), 1.0f);
  // The same product in the cross: 16785409 - 16785408 = 1. Rounding each product to float first
  // would turn 16785409 into 16785408 and give 0.
  EXPECT_EQ(Vec2Cross(Vec2{4097, 16785408}, Vec2{1, 4097}), 1.0f);
}

TEST_F(VectorHelpers, NormalizeAndScale) {
  const Vec2 n = Vec2Normalize(Vec2{3, 4});
  EXPECT_EQ(n.x, 0.6f);
  EXPECT_EQ(n.y, 0.8f);
  // A zero vector has no direction, and the test pins NaN in both components. A guard that
  // returned zero instead would fail here, so callers have to check the length themselves.
  const Vec2 z = Vec2Normalize(Vec2{0, 0});
  EXPECT_TRUE(std::isnan(z.x));
  EXPECT_TRUE(std::isnan(z.y));
  // The length is 50, so scaling to 10 multiplies by 0.2 and keeps the signs.
  const Vec2 s = ScaleToLength(Vec2{-30, 40}, 10);
  EXPECT_FLOAT_EQ(s.x, -6.0f);
  EXPECT_FLOAT_EQ(s.y, 8.0f);
}

TEST_F(VectorHelpers, RotateTurnsClockwiseOnTheScreen) {
  const Vec2 same = Vec2Rotate(Vec2{120, -180}, 0.0f);
  EXPECT_EQ(same.x, 120.0f);
  EXPECT_EQ(same.y, -180.0f);
  // With y growing downwards on the screen, a positive angle must turn the x axis towards positive
  // y.
  const Vec2 small = Vec2Rotate(Vec2{1, 0}, 0.01f);
  EXPECT_GT(small.y, 0.0f);
  const Vec2 quarter = Vec2Rotate(Vec2{1, 0}, 1.5707964f);
  // The float nearest to a quarter turn lies slightly above it, so the cosine is about -4e-8 and
  // not exactly 0.
  EXPECT_NEAR(quarter.x, 0.0f, 1e-7);
  EXPECT_EQ(quarter.y, 1.0f);
  const float a = 0.25f;
  const Vec2 walk = Vec2Rotate(Vec2{120, 0}, a);
  EXPECT_FLOAT_EQ(walk.x, 120.0f * std::cos(a));
  EXPECT_FLOAT_EQ(walk.y, 120.0f * std::sin(a));
}

TEST_F(VectorHelpers, StepsByTheFrameTime) {
  // Relies on SetUp having restored the initial frame time: 120 * 0.017 = 2.04.
  const Vec2 p = StepByFrameTime(Vec2{0, 0}, Vec2{120, 0});
  EXPECT_NEAR(p.x, 2.04f, 1e-6);
  EXPECT_EQ(p.y, 0.0f);
  g_frameTime = 0.5f;
  const Vec2 q = StepByFrameTime(Vec2{10, -4}, Vec2{-8, 6});
  EXPECT_EQ(q.x, 6.0f);
  EXPECT_EQ(q.y, -1.0f);
  // p + v*dt + dt*dt*acc/2 with dt 0.5.
  const Vec2 r = StepWithAcceleration(Vec2{0, 1}, Vec2{2, 4}, Vec2{8, -16});
  // For x, 0 + 2 * 0.5 + 0.125 * 8 = 2; for y, 1 + 4 * 0.5 - 0.125 * 16 = 1.
  EXPECT_EQ(r.x, 2.0f);
  EXPECT_EQ(r.y, 1.0f);
  g_frameTime = 0.0f;
  const Vec2 still = StepWithAcceleration(Vec2{3, 4}, Vec2{100, 100}, Vec2{300, 300});
  EXPECT_EQ(still.x, 3.0f);
  EXPECT_EQ(still.y, 4.0f);
}

TEST_F(VectorHelpers, SegmentAngle) {
  struct Case {
    float x1, y1, x2, y2, angle;
  };
  const Case cases[] = {
      {0, 0, 10, 0, 0.0f},
      {10, 0, 0, 0, 3.1415927f},
      {0, 0, 0, 10, 1.5707964f},
      {0, 10, 0, 0, -1.5707964f},
      {5, 5, 5, 5, 0.0f},
      {0, 0, 10, 10, 0.7853982f},
  };
  for (const Case& c : cases) {
    // The angle starts at 99 so that a call that leaves it unwritten fails, also for the segment
    // of zero length, whose angle must be 0. Swapping the ends changes the angle, as it is taken
    // from the first point towards the second.
    WallSegment s = {c.x1, c.y1, c.x2, c.y2, 99.0f, 0.0f, 0.0f};
    ComputeSegmentAngle(s);
    EXPECT_EQ(s.angle, c.angle) << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
    EXPECT_EQ(s.x1, c.x1);
    EXPECT_EQ(s.y2, c.y2);
  }
}

TEST_F(VectorHelpers, TimersCountFromTheirDeadline) {
  HeadlessSetClock(5000);
  EXPECT_EQ(TimerElapsed(7), 5000) << "a timer never started has the deadline 0";
  StartTimer(3, 1000);
  EXPECT_EQ(g_timers[3], 6000);
  // The result is the clock minus the deadline: negative while time remains, 0 at the deadline
  // itself and positive after it.
  EXPECT_EQ(TimerElapsed(3), -1000);
  HeadlessAdvanceClock(1000);
  EXPECT_EQ(TimerElapsed(3), 0);
  HeadlessAdvanceClock(1);
  EXPECT_EQ(TimerElapsed(3), 1);
  // A negative delay puts the deadline in the past: the clock reads 6001, the deadline is 5801 and
  // 200 ms have already elapsed.
  StartTimer(31, -200);
  EXPECT_EQ(TimerElapsed(31), 200);
}

TEST_F(VectorHelpers, TimersWrapInTwosComplement) {
  // The deadline passes 2^31 and wraps to a negative value; the difference
  // still gives the time to go.
  HeadlessSetClock(0x7fffff00);
  StartTimer(0, 0x200);
  EXPECT_EQ(g_timers[0], static_cast<int32_t>(0x80000100u));
  EXPECT_EQ(TimerElapsed(0), -0x200);
  // The longest delay still comes back with its exact size, as -(2^31 - 1), because the
  // subtraction wraps just as the addition did.
  StartTimer(1, INT32_MAX);
  EXPECT_EQ(TimerElapsed(1), INT32_MIN + 1);
  // The unmasked count with its top bit set is read through the mask.
  HeadlessSetClock(-16);
  // -16 is 0xfffffff0; clearing the top bit leaves 0x7ffffff0, so the time read is not negative.
  EXPECT_EQ(NowMs(), 0x7ffffff0);
  StartTimer(2, 0);
  EXPECT_EQ(g_timers[2], 0x7ffffff0);
}

TEST_F(VectorHelpers, TimerIndexOutsideTheBankTouchesNothing) {
  // The clock is not 0 so that the expected 0 has a meaning: a read of some zeroed memory as a
  // deadline would give 777 instead.
  HeadlessSetClock(777);
  int before[kTimerCount];
  std::memcpy(before, g_timers, sizeof before);
  const int wallCount = g_wallCount;
  // Index 32 is the first one past the bank, as 31 is still a valid timer; INT32_MIN catches a
  // check that negates the index.
  for (int index : {32, 33, 1000, -1, -32, INT32_MIN}) {
    StartTimer(index, 5);
    EXPECT_EQ(TimerElapsed(index), 0) << index;
  }
  // Comparing the whole bank also catches an index that was wrapped or clamped to a valid timer
  // instead of being ignored.
  EXPECT_EQ(std::memcmp(before, g_timers, sizeof before), 0);
  EXPECT_EQ(g_wallCount, wallCount);
}

}  // namespace
