// World-to-screen conversion, the camera scrolls and the world drawing wrappers.
#include <cmath>
#include <cstdint>
#include <limits>

#include "proto_fixture.h"

namespace {

using WorldDrawing = ProtoTest;

// Both axes get the same camera and world value, so one table covers X and Y. The camera is
// subtracted first and the difference is cut toward zero: 9.9 seen from camera 10.5 is -0.6 and
// lands on pixel 0, where rounding down would give -1.
TEST_F(WorldDrawing, WorldToScreenTruncatesTowardZero) {
  struct Case {
    float camera, world;
    int screen;
  };
  const Case cases[] = {
      {0, 12.9f, 12}, {0, -0.5f, 0}, {0, -1.5f, -1}, {0, 0, 0},
      {10.5f, 12, 1}, {10.5f, 9.9f, 0}, {-3, -1.5f, 1}, {100, 50, -50},
  };
  for (const Case& c : cases) {
    g_camera = Vec2{c.camera, c.camera};
    EXPECT_EQ(WorldToScreenX(c.world), c.screen) << c.camera << " " << c.world;
    EXPECT_EQ(WorldToScreenY(c.world), c.screen) << c.camera << " " << c.world;
  }
  // The Vec2 form keeps the fraction, so results are compared as floats: -1.5 - 0.25 stays -1.75.
  // Different camera values on the two axes would expose a swapped x and y.
  g_camera = Vec2{0.5f, 0.25f};
  const Vec2 p = WorldToScreen(Vec2{12.9f, -1.5f});
  EXPECT_EQ(p.x, 12.9f - 0.5f);
  EXPECT_EQ(p.y, -1.75f);
}

// A plain cast of a float outside the int range, or of NaN, is undefined in C++, so the helper
// clamps to the nearer limit and turns NaN into 0. 2147483520 is the largest float below 2^31 and
// must come through unclamped.
TEST_F(WorldDrawing, TruncationNeverLeavesTheIntRange) {
  EXPECT_EQ(TruncateToInt(3e9f), INT32_MAX);
  EXPECT_EQ(TruncateToInt(-3e9f), INT32_MIN);
  EXPECT_EQ(TruncateToInt(std::numeric_limits<float>::infinity()), INT32_MAX);
  EXPECT_EQ(TruncateToInt(std::numeric_limits<float>::quiet_NaN()), 0);
  EXPECT_EQ(TruncateToInt(2147483520.0f), 2147483520);
}

// One call of one scroll function. The camera and the four edges are compared just when moves is
// true; the other rows leave them zero.
struct ScrollCase {
  const char* name;
  void (*scroll)(float);
  float arg;
  bool moves;
  Vec2 camera;
  float left, top, right, bottom;
};

// A moving scroll puts the subject 200 from the left or top, 440 across for the right or 280 down
// for the bottom. The active area then runs from camera - 64 to camera + 704 across and camera +
// 544 down: left 300 gives camera 100 and edges 36 and 804. The decision uses the truncated
// argument, the move the full one, so 438.9 still moves while 439 does not.
TEST_F(WorldDrawing, CameraScrollsKeepTheSubjectInside) {
  const ScrollCase cases[] = {
      {"left 300", ScrollCameraLeft, 300, true, {100, 0}, 36, -64, 804, 544},
      {"left 200", ScrollCameraLeft, 200, false, {}, 0, 0, 0, 0},
      {"left 200.9 (truncated to 200)", ScrollCameraLeft, 200.9f, false, {}, 0, 0, 0, 0},
      {"left 300.75", ScrollCameraLeft, 300.75f, true, {100.75f, 0}, 36.75f, -64, 804.75f, 544},
      {"right 438", ScrollCameraRight, 438, true, {-2, 0}, -66, -64, 702, 544},
      {"right 438.9", ScrollCameraRight, 438.9f, true, {438.9f - 440, 0}, 438.9f - 440 - 64, -64,
       438.9f - 440 + 704, 544},
      {"right 439", ScrollCameraRight, 439, false, {}, 0, 0, 0, 0},
      {"up 300", ScrollCameraUp, 300, true, {0, 100}, -64, 36, 704, 644},
      {"up 200", ScrollCameraUp, 200, false, {}, 0, 0, 0, 0},
      {"down 278", ScrollCameraDown, 278, true, {0, -2}, -64, -66, 704, 542},
      {"down 279", ScrollCameraDown, 279, false, {}, 0, 0, 0, 0},
  };
  for (const ScrollCase& c : cases) {
    SCOPED_TRACE(c.name);
    g_camera = Vec2{0, 0};
    // Six different values that no scroll in the table produces, so a stray write or a swapped
    // edge shows up.
    g_activeArea = AreaRect{1, 2, 3, 4, 5, 6};
    c.scroll(c.arg);
    if (!c.moves) {
      EXPECT_EQ(g_camera.x, 0.0f);
      EXPECT_EQ(g_camera.y, 0.0f);
      EXPECT_EQ(g_activeArea.left, 1.0f);
      EXPECT_EQ(g_activeArea.top, 2.0f);
      EXPECT_EQ(g_activeArea.right, 3.0f);
      EXPECT_EQ(g_activeArea.bottom, 4.0f);
    } else {
      EXPECT_EQ(g_camera.x, c.camera.x);
      EXPECT_EQ(g_camera.y, c.camera.y);
      EXPECT_EQ(g_activeArea.left, c.left);
      EXPECT_EQ(g_activeArea.top, c.top);
      EXPECT_EQ(g_activeArea.right, c.right);
      EXPECT_EQ(g_activeArea.bottom, c.bottom);
    }
    // Width and height are neither read nor written.
    EXPECT_EQ(g_activeArea.width, 5.0f);
    EXPECT_EQ(g_activeArea.height, 6.0f);
  }
}

TEST_F(WorldDrawing, ScrollBoundsComeFromTheScreenArea) {
  g_screenArea = AreaRect{99.7f, 0, 639, 479, 1, 1};
  ScrollCameraLeft(300.5f);  // 300 - 200 > 99: moves, by the untruncated 300.5
  EXPECT_EQ(g_camera.x, 100.5f);
  g_camera = Vec2{0, 0};
  // The bound is truncated too: 0 > -0.5 would hold, 0 > 0 does not.
  g_screenArea.left = -0.5f;
  ScrollCameraLeft(200.5f);
  EXPECT_EQ(g_camera.x, 0.0f);
  // Far-off coordinates do not overflow the comparison.
  ScrollCameraRight(-3e9f);
  // Floats near 3e9 are 256 apart, so the expected value has to be computed in float as well: -3e9
  // - 440 rounds to -3000000512.
  EXPECT_EQ(g_camera.x, -3e9f - 440.0f);
  ScrollCameraLeft(3e9f);
  EXPECT_EQ(g_camera.x, 3e9f - 200.0f);
}

// With the camera at (10, -20), x loses 10 and y gains 20 before truncation: 10.9 becomes 0 and
// 5.5 becomes 25.
TEST_F(WorldDrawing, LinesAndCirclesGoThroughTheCamera) {
  g_camera = Vec2{10, -20};
  HeadlessClearLog();
  DrawLineWorld(10.9f, 0, 30, 5.5f, 0x123456, 3);
  DrawSegmentWorld(WallSegment{0, 0, 100, 50, 1, 2, 3}, 0xabcdef, 4);
  DrawCircleWorld(Circle{15.5f, -20, 8.9f}, 0x808080, 0);
  DrawCircleWorldXY(20, 30, 2.5f, 0x010203, 1);
  // The log keeps call order, so each index below matches one call above. Field a holds the
  // thickness for a line and the radius for a circle.
  const std::vector<DrawCall>& log = HeadlessDrawLog();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0].op, DrawOp::Line);
  EXPECT_EQ(log[0].x, 0);
  EXPECT_EQ(log[0].y, 20);
  EXPECT_EQ(log[0].x2, 20);
  EXPECT_EQ(log[0].y2, 25);
  EXPECT_EQ(log[0].color, 0x123456u);
  EXPECT_EQ(log[0].a, 3);
  EXPECT_EQ(log[1].op, DrawOp::Line);
  EXPECT_EQ(log[1].x, -10);
  EXPECT_EQ(log[1].y, 20);
  EXPECT_EQ(log[1].x2, 90);
  EXPECT_EQ(log[1].y2, 70);
  EXPECT_EQ(log[1].color, 0xabcdefu);
  EXPECT_EQ(log[1].a, 4);
  EXPECT_EQ(log[2].op, DrawOp::Circle);
  EXPECT_EQ(log[2].x, 5);
  EXPECT_EQ(log[2].y, 0);
  EXPECT_EQ(log[2].a, 8) << "radius 8.9 draws as 8, not moved by the camera";
  EXPECT_EQ(log[2].trans, 0);
  EXPECT_EQ(log[3].op, DrawOp::Circle);
  EXPECT_EQ(log[3].x, 10);
  EXPECT_EQ(log[3].y, 50);
  EXPECT_EQ(log[3].a, 2);
  EXPECT_EQ(log[3].trans, 1);
}

// The frame index that DrawAnimated draws at the given clock.
int FrameAt(int clock, int count, float fps) {
  // Handles start at 100, so subtracting 100 from the logged handle gives back the index. The list
  // has eight entries, so count must not exceed 8.
  const int frames[] = {100, 101, 102, 103, 104, 105, 106, 107};
  HeadlessSetClock(clock);
  HeadlessClearLog();
  DrawAnimated(0, 0, 1.0, 0.0, 0, frames, count, fps);
  const std::vector<DrawCall>& log = HeadlessDrawLog();
  // -1 stands for no single picture drawn, which no valid index can equal.
  if (log.size() != 1 || log[0].op != DrawOp::RotaGraph) return -1;
  return log[0].handle - 100;
}

// The frame is the number of whole frame periods since clock 0, modulo count. At 12 fps a period
// is 83.3 ms: 260 ms is 3.12 periods, frame 3, and 520 ms is 6.24 periods, which wraps to frame 0
// of 6.
TEST_F(WorldDrawing, AnimatedFrameFollowsTheClock) {
  struct Case {
    int clock, count;
    float fps;
    int frame;
  };
  const Case cases[] = {
      {0, 6, 12, 0},       {100, 6, 12, 1},     {260, 6, 12, 3},
      {430, 6, 12, 5},     {520, 6, 12, 0},     {600, 6, 12, 1},
      {0, 1, 12, 0},       {987654, 1, 12, 0},  {123456, 1, 1, 0},
      {2500, 8, 2, 5},     {2499, 8, 2, 4},     {1999, 3, 1, 1},
      // The clock is held as a float: 2^24 + 1 ms becomes 2^24.
      {16777217, 2, 1000, 0},
      {16777218, 2, 1000, 0},
      {16777215, 2, 1000, 1},
      // 2^26 + 2^20 - 1 ms rounds up to 65 frames of 2^20 ms: frame 1, not 0.
      {68157439, 2, 0.00095367431640625f, 1},
      // The masked clock: the count's top bit is dropped.
      {-2147483647 - 1 + 3000, 4, 1, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FrameAt(c.clock, c.count, c.fps), c.frame)
        << "clock " << c.clock << " count " << c.count << " fps " << c.fps;
  }
}

// Only the position passes through the camera: 320.7 - 5 is cut to 315, while scale and angle
// arrive unchanged. A single flag is passed, yet both trans and turn are expected to be 1.
TEST_F(WorldDrawing, AnimatedDrawsCentredWithTransparencyAndMirror) {
  const int frames[] = {7};
  g_camera = Vec2{5, 5};
  HeadlessClearLog();
  DrawAnimated(320.7f, 240.2f, 1.5, 0.25, 1, frames, 1, 12.0f);
  const std::vector<DrawCall>& log = HeadlessDrawLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].op, DrawOp::RotaGraph);
  EXPECT_EQ(log[0].x, 315);
  EXPECT_EQ(log[0].y, 235);
  EXPECT_EQ(log[0].scale, 1.5);
  EXPECT_EQ(log[0].angle, 0.25);
  EXPECT_EQ(log[0].handle, 7);
  EXPECT_EQ(log[0].trans, 1);
  EXPECT_EQ(log[0].turn, 1);
}

// A count of 0 would make the modulo divide by zero, and a rate of 0 gives no frame length. NaN
// needs its own row because it fails every ordered comparison, so a test for fps <= 0 would let it
// pass.
TEST_F(WorldDrawing, AnimatedWithoutFramesOrRateDrawsNothing) {
  EXPECT_EQ(FrameAt(5000, 0, 12), -1);
  EXPECT_EQ(FrameAt(5000, -3, 12), -1);
  EXPECT_EQ(FrameAt(5000, 6, 0), -1);
  EXPECT_EQ(FrameAt(5000, 6, -12), -1);
  EXPECT_EQ(FrameAt(5000, 6, std::numeric_limits<float>::quiet_NaN()), -1);
  // An absurd rate still picks a frame of the list.
  for (float fps : {1e30f, 3e38f, std::numeric_limits<float>::infinity()}) {
    // At 1e30 fps the frame number is far beyond int, so the exact index is left open. It just has
    // to stay within 0 to 5, or the lookup would read outside the six frames.
    const int f = FrameAt(1234567, 6, fps);
    EXPECT_GE(f, 0) << fps;
    EXPECT_LT(f, 6) << fps;
  }
}

}  // namespace
