// One frame of play: the player controller, its contact response and drawing.
#include <cmath>

#include "tests/game/support.h"

namespace {

class PlayFrame : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    EmptyStage();
  }
  // Runs one frame of play with these keys held; returns its draw log.
  std::vector<DrawCall> Frame(const std::vector<int>& keys) {
    HoldKeys(keys);
    HeadlessClearLog();
    Play();
    return HeadlessDrawLog();
  }
  // The handle of the player's picture in a frame's log (the last picture drawn
  // centred before the effects; these tests have no shots or effects).
  static int PlayerHandle(const std::vector<DrawCall>& log) {
    std::vector<DrawCall> rota = CallsOf(log, DrawOp::RotaGraph);
    return rota.empty() ? -1 : rota.back().handle;
  }
  static int PlayerFrameIndex(const std::vector<DrawCall>& log) {
    int h = PlayerHandle(log);
    for (int i = 0; i < kPlayerFrameCount; ++i)
      if (g_playerFrames[i] == h) return i;
    return -1;
  }
};

const WallSegment kFlatFloor = Segment(0, 430, 640, 430);

TEST_F(PlayFrame, PressOfZOnFlatGroundGivesMinus330ThenEachHeldFrameAdds165) {
  SetWalls({kFlatFloor});
  g_frameTime = 0.001f;  // small steps keep the floor reported for a few frames
  Frame({KEY_INPUT_Z});
  EXPECT_EQ(g_playerVel.y, -330.0f);
  EXPECT_EQ(g_playerVel.x, 0.0f);
  EXPECT_EQ(g_playerJumping, 1);
  EXPECT_EQ(g_jumpKeyHeld, 1);
  EXPECT_EQ(g_playerPos.y, 400.0f + 0.001f * -330.0f);
  Frame({KEY_INPUT_Z});
  EXPECT_EQ(g_playerVel.y, -495.0f);
  Frame({KEY_INPUT_Z});
  EXPECT_EQ(g_playerVel.y, -660.0f);
  // Up in the air the impulse stops adding; gravity acts.
  g_frameTime = 0.017f;
  g_playerPos.y = 300.0f;
  Frame({KEY_INPUT_Z});
  EXPECT_EQ(g_playerVel.y, -660.0f + 500.0f * 0.017f);
  EXPECT_EQ(PlayerFrameIndex(HeadlessDrawLog()), kAirStillFrame);
  // Z up clears the latch.
  Frame({});
  EXPECT_EQ(g_jumpKeyHeld, 0);
}

TEST_F(PlayFrame, ZHeldWithTheLatchSetMakesSmallHopsThatNeverAddUp) {
  SetWalls({kFlatFloor});
  g_frameTime = 0.001f;
  g_jumpKeyHeld = 1;  // as after the title's Z started the stage
  for (int i = 0; i < 3; ++i) {
    std::vector<DrawCall> log = Frame({KEY_INPUT_Z});
    EXPECT_EQ(g_playerVel.y, -165.0f) << "frame " << i;
    EXPECT_EQ(g_playerJumping, 0);
    EXPECT_EQ(PlayerFrameIndex(log), kStandFrame);
  }
}

TEST_F(PlayFrame, OnASlopeTheHeldImpulseIsTurnedAndTheWalkingPictureShows) {
  SetWalls({Segment(0, 420, 100, 450)});  // the left foot rests on it from above
  g_jumpKeyHeld = 1;
  std::vector<DrawCall> log = Frame({KEY_INPUT_Z});
  float a = g_walls[0].angle;
  float c = static_cast<float>(std::cos(static_cast<double>(a)));
  float s = static_cast<float>(std::sin(static_cast<double>(a)));
  EXPECT_EQ(g_playerVel.x, static_cast<float>(static_cast<double>(s) * 165.0));
  EXPECT_EQ(g_playerVel.y, static_cast<float>(static_cast<double>(c) * -165.0));
  EXPECT_GT(g_playerVel.x, 40.0f);
  int frame = PlayerFrameIndex(log);
  EXPECT_GE(frame, kWalkFirstFrame);
  EXPECT_LT(frame, kWalkFirstFrame + kWalkFrameCount);
  // A press on the slope: the held impulse turned, the press impulse straight up.
  g_playerPos = kPlayerStart;
  g_playerVel = {0.0f, 0.0f};
  g_jumpKeyHeld = 0;
  Frame({KEY_INPUT_Z});
  EXPECT_EQ(g_playerVel.x, static_cast<float>(static_cast<double>(s) * 165.0));
  EXPECT_EQ(g_playerVel.y, static_cast<float>(static_cast<double>(c) * -165.0) - 165.0f);
}

TEST_F(PlayFrame, APressInTheAirOnlySetsTheFlagAndTheNextLandingClearsIt) {
  g_playerPos = {40.0f, 300.0f};
  g_playerVel = {0.0f, 100.0f};
  Frame({KEY_INPUT_Z});
  EXPECT_EQ(g_playerJumping, 1);
  EXPECT_EQ(g_playerVel.y, 100.0f + 500.0f * 0.017f);
  SetWalls({kFlatFloor});
  g_playerPos = {40.0f, 400.0f};
  Frame({KEY_INPUT_Z});  // descending onto the floor with the flag set
  EXPECT_EQ(g_playerJumping, 0);
  EXPECT_EQ(g_playerVel.y, -165.0f);  // the held impulse only: the latch is set
}

TEST_F(PlayFrame, WalkingIntoASteepWallStopsAndWalkingAwayMoves) {
  SetWalls({kFlatFloor, Segment(52, 380, 52, 440)});  // the right foot touches the wall
  Frame({KEY_INPUT_RIGHT});
  EXPECT_EQ(g_playerVel.x, 0.0f);
  EXPECT_EQ(g_playerPos.x, 40.0f);
  EXPECT_EQ(g_playerFacingLeft, 0);
  Frame({KEY_INPUT_LEFT});
  EXPECT_EQ(g_playerVel.x, -120.0f);
  EXPECT_EQ(g_playerPos.x, 40.0f + 0.017f * -120.0f);
  EXPECT_EQ(g_playerFacingLeft, 1);
}

TEST_F(PlayFrame, FallingBesideAWallGoesOnButPointingIntoItDropsTheHorizontalSpeed) {
  SetWalls({Segment(52, 380, 52, 500)});
  g_playerVel = {0.0f, 100.0f};
  Frame({});
  EXPECT_EQ(g_playerVel.x, 0.0f);
  EXPECT_EQ(g_playerVel.y, 108.5f);

  g_playerPos = {40.0f, 400.0f};
  g_playerVel = {-50.0f, 100.0f};  // flying away from the wall
  Frame({KEY_INPUT_RIGHT});
  EXPECT_EQ(g_playerVel.x, 0.0f);
  EXPECT_EQ(g_playerVel.y, 108.5f);
  EXPECT_EQ(g_playerPos.x, 40.0f);
}

// Contacts with a steep wall: the probes run a second of travel from the foot
// point, and a crossing drops the whole move and the horizontal speed.
TEST_F(PlayFrame, SteepWallContacts) {
  struct Case {
    const char* what;
    std::vector<WallSegment> walls;
    Vec2 vel;
    int jumpKeyHeld;
    std::vector<int> keys;
    Vec2 velAfter;
  };
  const Case cases[] = {
      // A held jump must not climb the wall: the rise goes with the move.
      {"jump held on a floor into the wall",
       {kFlatFloor, Segment(52, 380, 52, 440)}, {0.0f, 0.0f}, 1, {KEY_INPUT_RIGHT, KEY_INPUT_Z},
       {0.0f, 0.0f}},
      // The wall reaches only from the feet to the floor: a probe from the
      // centre would pass above it.
      {"walking into a low wall at the feet",
       {kFlatFloor, Segment(52, 415, 52, 440)}, {0.0f, 0.0f}, 0, {KEY_INPUT_RIGHT}, {0.0f, 0.0f}},
      // The move is probed as the slope turned it: the held impulse leans into
      // the wall.
      {"jump held on a slope leaning into the wall",
       {Segment(0, 420, 100, 450), Segment(52, 380, 52, 440)}, {0.0f, 0.0f}, 1, {KEY_INPUT_Z},
       {0.0f, 0.0f}},
      // No key: only the velocity probe crosses the wall.
      {"flying into the wall with no key",
       {Segment(52, 380, 52, 500)}, {50.0f, 100.0f}, 0, {}, {0.0f, 100.0f + 500.0f * 0.017f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetWalls(c.walls);
    g_playerPos = kPlayerStart;
    g_playerVel = c.vel;
    g_jumpKeyHeld = c.jumpKeyHeld;
    Frame(c.keys);
    EXPECT_EQ(g_playerVel.x, c.velAfter.x);
    EXPECT_EQ(g_playerVel.y, c.velAfter.y);
    EXPECT_EQ(g_playerPos.x, kPlayerStart.x);
  }
}

TEST_F(PlayFrame, LeftAndRightTogetherGiveNoMoveAndFaceRight) {
  SetWalls({kFlatFloor});
  g_playerFacingLeft = 1;
  std::vector<DrawCall> log = Frame({KEY_INPUT_LEFT, KEY_INPUT_RIGHT});
  EXPECT_EQ(g_playerVel.x, 0.0f);
  EXPECT_EQ(g_playerFacingLeft, 0);
  EXPECT_EQ(PlayerFrameIndex(log), kStandFrame);
}

TEST_F(PlayFrame, WalkingOffAFloorFallsWithTheWalkingSpeedAndGravity) {
  SetWalls({Segment(0, 430, 60, 430)});
  int frames = 0;
  while (g_playerVel.y <= 0.0f && frames < 100) {
    Frame({KEY_INPUT_RIGHT});
    ++frames;
  }
  ASSERT_LT(frames, 100);
  EXPECT_EQ(g_playerVel.x, 120.0f);
  EXPECT_EQ(g_playerVel.y, 500.0f * 0.017f);
  EXPECT_EQ(PlayerFrameIndex(HeadlessDrawLog()), kAirMovingFrame);
  // In the air the keys turn the picture but keep the speed.
  Frame({KEY_INPUT_LEFT});
  EXPECT_EQ(g_playerVel.x, 120.0f);
  EXPECT_EQ(g_playerFacingLeft, 1);
  EXPECT_EQ(CallsOf(HeadlessDrawLog(), DrawOp::RotaGraph).back().turn, 1);
}

TEST_F(PlayFrame, FallSpeedIsCappedAndAZeroFrameTimeMovesNothing) {
  g_playerPos = {40.0f, 100.0f};
  g_playerVel = {120.0f, 399.0f};
  Frame({});
  EXPECT_EQ(g_playerVel.y, 400.0f);
  g_frameTime = 0.0f;
  Vec2 before = g_playerPos;
  Frame({});
  EXPECT_EQ(g_playerPos.x, before.x);
  EXPECT_EQ(g_playerPos.y, before.y);
  EXPECT_EQ(g_playerVel.y, 400.0f);
}

TEST_F(PlayFrame, FiringDropsTheMoveOfThatFrame) {
  SetWalls({kFlatFloor});
  std::vector<DrawCall> log = Frame({KEY_INPUT_RIGHT, KEY_INPUT_X});
  EXPECT_EQ(g_playerShots[0].active, 1);
  EXPECT_EQ(g_playerVel.x, 0.0f);
  EXPECT_EQ(g_playerVel.y, 0.0f);
  EXPECT_EQ(g_fireKeyHeld, 1);
  EXPECT_EQ(PlayerFrameIndex(log), kStandFrame);
  Frame({KEY_INPUT_RIGHT, KEY_INPUT_X});  // latch set: walking again
  EXPECT_EQ(g_playerShots[1].active, 0);
  EXPECT_EQ(g_playerVel.x, 120.0f);

  // Z and X pressed together: no rise, but the jump flag and the air picture.
  g_playerPos = kPlayerStart;
  g_fireKeyHeld = 0;
  log = Frame({KEY_INPUT_Z, KEY_INPUT_X});
  EXPECT_EQ(g_playerVel.y, 0.0f);
  EXPECT_EQ(g_playerJumping, 1);
  EXPECT_EQ(PlayerFrameIndex(log), kAirStillFrame);
  // Z held on: the flag stays with no descent, so grounded frames add up.
  g_frameTime = 0.001f;
  Frame({KEY_INPUT_Z, KEY_INPUT_X});
  EXPECT_EQ(g_playerVel.y, -165.0f);
  EXPECT_EQ(g_playerJumping, 1);
  Frame({KEY_INPUT_Z, KEY_INPUT_X});
  EXPECT_EQ(g_playerVel.y, -330.0f);
}

TEST_F(PlayFrame, DrawsBackgroundWallPictureAndOneIconPerLife) {
  g_lives = 3;
  std::vector<DrawCall> log = Frame({});
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0].op, DrawOp::Graph);
  EXPECT_EQ(log[0].handle, g_backgroundImage);
  EXPECT_EQ(log[0].x, 0);
  EXPECT_EQ(log[0].trans, FALSE);
  EXPECT_EQ(log[1].op, DrawOp::RotaGraph);
  EXPECT_EQ(log[1].handle, g_wallImage);
  EXPECT_EQ(log[1].x, 320);
  EXPECT_EQ(log[1].y, 240);
  EXPECT_EQ(log[1].trans, TRUE);
  std::vector<DrawCall> graphs = CallsOf(log, DrawOp::Graph);
  ASSERT_EQ(graphs.size(), 4u);
  const int xs[] = {561, 529, 497};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(graphs[static_cast<size_t>(i) + 1].x, xs[i]);
    EXPECT_EQ(graphs[static_cast<size_t>(i) + 1].y, 10);
    EXPECT_EQ(graphs[static_cast<size_t>(i) + 1].handle, g_lifeIcon);
  }
  g_lives = 0;
  EXPECT_EQ(CallsOf(Frame({}), DrawOp::Graph).size(), 1u);
}

TEST_F(PlayFrame, TheLastLifeLostStartsTheGameOverOnce) {
  g_lives = 1;
  g_enemyCount = 1;
  g_enemies[0] = {1, 40.0f, 400.0f, 19.0f, 0, 12, 0};
  g_playerFacingLeft = 1;
  Frame({});
  EXPECT_EQ(g_lives, 0);
  EXPECT_EQ(g_gameState, GameState::GameOver);
  EXPECT_EQ(g_playerPos.y, 10000000.0f);
  EXPECT_EQ(g_ghostVel.x, 40.0f);
  EXPECT_NE(g_ghostPos.y, 10000000.0f) << "the second call of the frame changed nothing";
}

TEST_F(PlayFrame, FallingBelow550EndsTheGameWithLivesLeft) {
  g_lives = 3;
  g_playerPos = {40.0f, 549.0f};
  g_playerVel = {0.0f, 400.0f};
  Frame({});
  EXPECT_EQ(g_gameState, GameState::GameOver);
  EXPECT_EQ(g_lives, 3);
  g_gameState = GameState::Playing;
  g_playerPos = {40.0f, 540.0f};
  g_playerVel = {0.0f, 0.0f};
  Frame({});  // 540.14: still in play
  EXPECT_EQ(g_gameState, GameState::Playing);
  // The line itself is still in play; only a centre below it ends the game.
  g_frameTime = 0.0f;
  const struct {
    float y;
    GameState after;
  } rows[] = {{550.0f, GameState::Playing}, {550.5f, GameState::GameOver}};
  for (const auto& r : rows) {
    g_gameState = GameState::Playing;
    g_playerPos = {40.0f, r.y};
    Frame({});
    EXPECT_EQ(g_gameState, r.after) << r.y;
  }
}

TEST_F(PlayFrame, AClearInTheFrameOfTheLastLifeShowsTheClearScreen) {
  g_stageHooks = {TestSetUp, TestNoEnemies, AllEnemiesDefeated};
  g_lives = 1;
  g_enemyCount = 1;
  g_enemies[0] = {1, 40.0f, 400.0f, 19.0f, 0, 1, 0};
  g_playerShots[0] = {1, 40.0f, 400.0f, 0.0f, 0.0f, 0};
  HeadlessSetClock(5000);
  Frame({});
  EXPECT_EQ(g_lives, 0);
  EXPECT_EQ(g_gameState, GameState::StageCleared);
  EXPECT_EQ(g_screenTimer, 12000);
  EXPECT_EQ(g_testSetUpCalls, 1);
  // Cleared again while the clear screen shows: restarted, the timer kept.
  HeadlessSetClock(6000);
  g_enemies[0].alive = 0;
  g_playerPos = kPlayerStart;  // the test's set-up does not move the player back
  g_playerVel = {0.0f, 0.0f};
  Frame({});
  EXPECT_EQ(g_gameState, GameState::StageCleared);
  EXPECT_EQ(g_screenTimer, 12000);
  EXPECT_EQ(g_testSetUpCalls, 2);
}

TEST_F(PlayFrame, DrawAnimatedPicksTheFrameByTheClock) {
  struct Case {
    int32_t clock;
    int frameCount;
    float fps;
    int index;  // -1: nothing drawn
  };
  const Case cases[] = {
      {0, 6, 12.0f, 0},   {83, 6, 12.0f, 0},  {84, 6, 12.0f, 1},  {499, 6, 12.0f, 5},
      {500, 6, 12.0f, 0}, {12345, 1, 12.0f, 0}, {2147483647, 3, 12.0f, 1},
      {100, 0, 12.0f, -1}, {100, 3, 0.0f, -1}, {100, 3, -1.0f, -1},
  };
  const int frames[6] = {g_playerFrames[0], g_playerFrames[1], g_playerFrames[2],
                         g_playerFrames[3], g_playerFrames[4], g_playerFrames[5]};
  for (const Case& c : cases) {
    HeadlessSetClock(c.clock);
    HeadlessClearLog();
    DrawAnimated(10.7f, -3.9f, 1, frames, c.frameCount, c.fps, 1.0, 0.0);
    std::vector<DrawCall> rota = CallsOf(HeadlessDrawLog(), DrawOp::RotaGraph);
    if (c.index < 0) {
      EXPECT_TRUE(rota.empty()) << c.clock;
      continue;
    }
    ASSERT_EQ(rota.size(), 1u);
    EXPECT_EQ(rota[0].handle, frames[c.index]) << c.clock;
    EXPECT_EQ(rota[0].x, 10);
    EXPECT_EQ(rota[0].y, -3);
    EXPECT_EQ(rota[0].turn, 1);
    EXPECT_EQ(rota[0].trans, TRUE);
  }
}

}  // namespace
