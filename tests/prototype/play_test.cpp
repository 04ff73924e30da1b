// The player controller: one call of Play at a time, with keys, walls and the
// frame time set by the test.
#include <cmath>

#include "proto_fixture.h"

namespace {

class PlayerController : public ProtoTest {
 protected:
  void SetUp() override {
    ProtoTest::SetUp();
    WriteMedia("");
    ASSERT_EQ(LoadAssets(), 1);
  }

  // One frame with these keys held; returns the player's draw call.
  DrawCall Frame(bool left, bool right, bool z) {
    HeadlessSetKey(KEY_INPUT_LEFT, left);
    HeadlessSetKey(KEY_INPUT_RIGHT, right);
    HeadlessSetKey(KEY_INPUT_Z, z);
    HeadlessClearLog();
    Play();
    const std::vector<DrawCall> rota = CallsOf(HeadlessDrawLog(), DrawOp::RotaGraph);
    EXPECT_EQ(rota.size(), 2u) << "the wall picture and the player";
    return rota.empty() ? DrawCall{} : rota.back();
  }

  // Index of the player frame that a draw call shows, -1 when none.
  int FrameIndex(const DrawCall& c) const {
    for (int i = 0; i < kPlayerFrameCount; ++i) {
      if (g_playerFrames[i] == c.handle) return i;
    }
    return -1;
  }
};

// A flat floor under the player at its start: the feet (y 426) 4 px above it.
const WallSegment kFlatFloor = Seg(0, 430, 640, 430);
// A floor rising to the right (y grows down), under the left foot at x 42.
const WallSegment kSlope = Seg(0, 420, 200, 470);
// A vertical wall 2 px right of the right foot of a player at x 50.
const WallSegment kWallRight = Seg(60, 0, 60, 600);

TEST_F(PlayerController, StandsStillOnAFlatFloor) {
  SetWalls({kFlatFloor});
  g_playerFacingLeft = 1;
  for (int i = 0; i < 3; ++i) {
    const DrawCall c = Frame(false, false, false);
    EXPECT_EQ(g_playerVel.x, 0.0f);
    EXPECT_EQ(g_playerVel.y, 0.0f);
    EXPECT_EQ(g_playerPos.x, 40.0f);
    EXPECT_EQ(g_playerPos.y, 400.0f);
    EXPECT_EQ(FrameIndex(c), 0);
    EXPECT_EQ(c.turn, 1) << "mirrored while facing left";
    EXPECT_EQ(c.x, 40);
    EXPECT_EQ(c.y, 400);
  }
}

TEST_F(PlayerController, WalksAlongTheSlope) {
  SetWalls({kSlope});
  g_playerPos = Vec2{50, 400};
  const float a = g_walls[0].angle;
  DrawCall c = Frame(false, true, false);
  EXPECT_FLOAT_EQ(g_playerVel.x, 120.0f * std::cos(a));
  EXPECT_FLOAT_EQ(g_playerVel.y, 120.0f * std::sin(a));
  EXPECT_GE(FrameIndex(c), 2);
  EXPECT_LE(FrameIndex(c), 7);
  EXPECT_EQ(c.turn, 0);
  EXPECT_EQ(g_playerFacingLeft, 0);
  g_playerPos = Vec2{50, 400};
  c = Frame(true, false, false);
  EXPECT_FLOAT_EQ(g_playerVel.x, -120.0f * std::cos(a));
  EXPECT_FLOAT_EQ(g_playerVel.y, -120.0f * std::sin(a));
  EXPECT_GE(FrameIndex(c), 2);
  EXPECT_LE(FrameIndex(c), 7);
  EXPECT_EQ(c.turn, 1);
  EXPECT_EQ(g_playerFacingLeft, 1);
}

TEST_F(PlayerController, BothDirectionsFaceRightAndStand) {
  SetWalls({kFlatFloor});
  g_playerFacingLeft = 1;
  const DrawCall c = Frame(true, true, false);
  EXPECT_EQ(g_playerVel.x, 0.0f);
  EXPECT_EQ(g_playerFacingLeft, 0);
  EXPECT_EQ(FrameIndex(c), 0);
  EXPECT_EQ(c.turn, 0);
}

TEST_F(PlayerController, PressOfZOnTheFloorGivesMinus360) {
  SetWalls({kFlatFloor});
  const DrawCall c = Frame(false, false, true);
  EXPECT_EQ(g_playerVel.x, 0.0f);
  EXPECT_EQ(g_playerVel.y, -360.0f);
  EXPECT_EQ(g_playerJumping, 1);
  EXPECT_EQ(g_jumpKeyHeld, 1);
  EXPECT_EQ(FrameIndex(c), 8) << "an airborne frame although the feet touch";
  EXPECT_EQ(g_playerPos.y, 400.0f - 360.0f * 0.017f);
  // Walking into the press: frame 9.
  ResetProtoGlobals();
  ASSERT_EQ(LoadAssets(), 1);
  SetWalls({kFlatFloor});
  const DrawCall d = Frame(false, true, true);
  EXPECT_EQ(g_playerVel.x, 120.0f);
  EXPECT_EQ(g_playerVel.y, -360.0f);
  EXPECT_EQ(FrameIndex(d), 9);
}

TEST_F(PlayerController, HeldZOnTheGroundHopsAlongTheSlope) {
  SetWalls({kSlope});
  g_playerPos = Vec2{50, 400};
  g_jumpKeyHeld = 1;
  const float a = g_walls[0].angle;
  Frame(false, false, true);
  EXPECT_FLOAT_EQ(g_playerVel.x, 180.0f * std::sin(a));
  EXPECT_FLOAT_EQ(g_playerVel.y, -180.0f * std::cos(a));
  EXPECT_EQ(g_playerJumping, 0);
  EXPECT_EQ(g_jumpKeyHeld, 1);
  // Letting go clears the latch.
  Frame(false, false, false);
  EXPECT_EQ(g_jumpKeyHeld, 0);
  // A press on the slope: the held impulse turned, the press impulse straight up.
  g_playerPos = Vec2{50, 400};
  g_playerVel = Vec2{0, 0};
  Frame(false, false, true);
  EXPECT_FLOAT_EQ(g_playerVel.x, 180.0f * std::sin(a));
  EXPECT_FLOAT_EQ(g_playerVel.y, -180.0f * std::cos(a) - 180.0f);
  EXPECT_EQ(g_playerJumping, 1);
}

TEST_F(PlayerController, PressInTheAirOnlySetsTheFlags) {
  g_playerVel = Vec2{30, -50};
  Frame(false, false, true);
  EXPECT_EQ(g_playerVel.x, 30.0f);
  EXPECT_EQ(g_playerVel.y, -50.0f + 300.0f * 0.017f);
  EXPECT_EQ(g_playerJumping, 1);
  EXPECT_EQ(g_jumpKeyHeld, 1);
  // No steering in the air either.
  const DrawCall c = Frame(true, false, true);
  EXPECT_EQ(g_playerVel.x, 30.0f);
  EXPECT_EQ(FrameIndex(c), 9);
  EXPECT_EQ(c.turn, 1);
}

TEST_F(PlayerController, FallSpeedIsCappedAt400) {
  struct Case {
    float before, frameTime, after;
  };
  const Case cases[] = {
      {395, 0.03f, 400},  // would pass 400: exactly 400
      {400, 0.03f, 400},  // exactly 400 stays
      {391.5f, 0.03f, 400},
      {391, 0.03f, 400},
      {390, 0.03f, 399},
      {0, 0.017f, 300.0f * 0.017f},
      {399, 0.0f, 399},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    g_playerPos = Vec2{40, 400};
    g_playerVel = Vec2{0, c.before};
    g_frameTime = c.frameTime;
    const DrawCall d = Frame(false, false, false);
    EXPECT_EQ(g_playerVel.y, c.after);
    EXPECT_EQ(g_playerPos.y, 400.0f + c.after * c.frameTime);
    EXPECT_EQ(FrameIndex(d), 8);
  }
}

TEST_F(PlayerController, SteepWallAloneGroundsThePlayer) {
  SetWalls({kWallRight});
  g_playerPos = Vec2{50, 400};
  g_playerJumping = 1;
  g_playerVel = Vec2{50, -100};
  const DrawCall c = Frame(false, false, false);
  EXPECT_EQ(g_playerJumping, 0);
  EXPECT_EQ(g_playerVel.x, 0.0f);
  EXPECT_EQ(g_playerVel.y, 0.0f);
  EXPECT_EQ(g_playerPos.x, 50.0f);
  EXPECT_EQ(g_playerPos.y, 400.0f);
  EXPECT_EQ(FrameIndex(c), 0) << "grounded, standing";
  // Falling onto the wall's side: it sticks.
  g_playerVel = Vec2{0, 200};
  Frame(false, false, false);
  EXPECT_EQ(g_playerVel.y, 0.0f);
  EXPECT_EQ(g_playerPos.y, 400.0f);
}

TEST_F(PlayerController, WalkingIntoAWallStopsWalkingAwayDoesNot) {
  SetWalls({kWallRight});
  g_playerPos = Vec2{50, 400};
  DrawCall c = Frame(false, true, false);
  EXPECT_EQ(g_playerVel.x, 0.0f);
  EXPECT_EQ(g_playerVel.y, 0.0f);
  EXPECT_EQ(g_playerPos.x, 50.0f);
  EXPECT_EQ(FrameIndex(c), 0);
  c = Frame(true, false, false);
  EXPECT_EQ(g_playerVel.x, -120.0f) << "unturned: no floor";
  EXPECT_EQ(g_playerVel.y, 0.0f);
  EXPECT_EQ(g_playerPos.x, 50.0f - 120.0f * 0.017f);
  EXPECT_GE(FrameIndex(c), 2);
  EXPECT_EQ(c.turn, 1);
  // Z held against the wall (no press): the move goes straight up along it.
  g_playerPos = Vec2{50, 400};
  g_jumpKeyHeld = 1;
  Frame(false, false, true);
  EXPECT_EQ(g_playerVel.x, 0.0f);
  EXPECT_EQ(g_playerVel.y, -180.0f);
}

// Floor and steep wall together: either probe, a second of travel from the foot
// point, crossing the wall drops the whole move, and the contact stops the player.
TEST_F(PlayerController, SteepWallContactsOnAFloor) {
  struct Case {
    const char* what;
    WallSegment wall;
    Vec2 vel;
    int jumping, jumpKeyHeld;
    bool left, right, z;
    Vec2 velAfter;
  };
  const Case cases[] = {
      // A held jump must not climb the wall: the rise goes with the move.
      {"jump held into the wall", kWallRight, {0, 0}, 0, 1, false, true, true, {0, 0}},
      // The wall leans over the player: a rising jump keeps its upward speed for
      // the velocity probe, which crosses the overhang; the move away does not.
      {"rising jump under an overhang", Seg(60, 440, 40, 340), {0, -200}, 1, 0, true, false, false,
       {0, 0}},
      // The wall reaches only from the feet to the floor: a probe from the
      // centre would pass above it.
      {"walking into a low wall at the feet", Seg(60, 415, 60, 440), {0, 0}, 0, 0, false, true, false,
       {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetWalls({kFlatFloor, c.wall});
    g_playerPos = Vec2{50, 400};
    g_playerVel = c.vel;
    g_playerJumping = c.jumping;
    g_jumpKeyHeld = c.jumpKeyHeld;
    Frame(c.left, c.right, c.z);
    EXPECT_EQ(g_playerVel.x, c.velAfter.x);
    EXPECT_EQ(g_playerVel.y, c.velAfter.y);
    EXPECT_EQ(g_playerPos.x, 50.0f);
    EXPECT_EQ(g_playerPos.y, 400.0f);
    EXPECT_EQ(g_playerJumping, 0);
  }
}

TEST_F(PlayerController, WallTestUsesTheVelocityAsTheFloorLeftIt) {
  // Floor and wall together, in a rising jump towards the wall. The floor
  // response drops the horizontal speed first, so the velocity segment runs
  // straight up and does not cross the wall: the move to the left is kept.
  SetWalls({kFlatFloor, kWallRight});
  g_playerPos = Vec2{50, 400};
  g_playerJumping = 1;
  g_playerVel = Vec2{100, -50};
  Frame(true, false, false);
  EXPECT_EQ(g_playerVel.x, -120.0f);
  EXPECT_EQ(g_playerVel.y, 0.0f);
  EXPECT_EQ(g_playerJumping, 0);
}

TEST_F(PlayerController, WallTestTakesTheMoveBeforeTheFloorTurnsIt) {
  // Held Z on a slope beside a wall: unturned, the move runs straight up and
  // misses the wall; turned by the slope it would lean into it.
  SetWalls({kSlope, kWallRight});
  g_playerPos = Vec2{50, 400};
  g_jumpKeyHeld = 1;
  const float a = g_walls[0].angle;
  Frame(false, false, true);
  EXPECT_FLOAT_EQ(g_playerVel.x, 180.0f * std::sin(a));
  EXPECT_FLOAT_EQ(g_playerVel.y, -180.0f * std::cos(a));
}

TEST_F(PlayerController, FloorFromBelowIsNoContact) {
  SetWalls({Seg(0, 420, 640, 420)});
  g_playerJumping = 1;
  g_playerVel = Vec2{20, -100};
  const DrawCall c = Frame(false, false, false);
  EXPECT_EQ(g_playerVel.x, 20.0f);
  EXPECT_EQ(g_playerVel.y, -100.0f + 300.0f * 0.017f);
  EXPECT_EQ(g_playerJumping, 1);
  EXPECT_EQ(FrameIndex(c), 9);
  EXPECT_EQ(CallsOf(HeadlessDrawLog(), DrawOp::Circle).size(), 2u) << "the overlay still shows";
}

TEST_F(PlayerController, RisingJumpKeepsItsSpeedUntilTheContactResponse) {
  // Rising through a floor from above while jumping: the contact still stops
  // the player, whatever the floor response kept.
  SetWalls({kFlatFloor});
  g_playerJumping = 1;
  g_playerVel = Vec2{0, -200};
  Frame(false, false, false);
  EXPECT_EQ(g_playerVel.y, 0.0f);
  EXPECT_EQ(g_playerJumping, 0);
}

TEST_F(PlayerController, DrawsTheStageBeforeThePlayer) {
  SetWalls({kFlatFloor, kWallRight});
  g_camera = Vec2{0, 0};
  Frame(false, false, false);
  const std::vector<DrawCall>& log = HeadlessDrawLog();
  ASSERT_GE(log.size(), 5u);
  EXPECT_EQ(log[0].op, DrawOp::Graph);
  EXPECT_EQ(log[1].op, DrawOp::RotaGraph);
  EXPECT_EQ(log[1].handle, g_wallImage);
  EXPECT_EQ(log[2].op, DrawOp::Line);
  EXPECT_EQ(log[2].a, 4);
  EXPECT_EQ(log[3].op, DrawOp::Line);
  EXPECT_EQ(log[3].a, 4);
  EXPECT_EQ(log.back().op, DrawOp::RotaGraph);
  EXPECT_EQ(FrameIndex(log.back()), 0);
}

TEST_F(PlayerController, FallsWithoutBound) {
  g_frameTime = 0.03f;
  for (int i = 0; i < 200; ++i) Frame(false, false, false);
  EXPECT_EQ(g_playerVel.y, 400.0f);
  EXPECT_GT(g_playerPos.y, 2000.0f);
}

}  // namespace
