// The player's shots and the hit tests.
#include "tests/game/support.h"

namespace {

// Checks how the player's shots are fired, moved and freed, and how CheckHits settles contacts
// between shots, enemies and the player. Shots, enemies and effects live in fixed global arrays
// whose entries are switched on and off by a flag, so the tests fill slots directly and read them
// back after one call. CheckHits returns 1 when the player was hit and 0 otherwise; damage to
// enemies shows only in their hit points, the used-up shots and the effects spawned. For an enemy,
// shots are settled before body contact, and enemy shots come after the bodies.
class Shots : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    EmptyStage();
    HeadlessSetClock(5000);
  }
  // Overwrites the slot completely, so placing an enemy again revives it with fresh hit points.
  // The count is only ever raised, which lets a test place slot 1 after slot 0 and keep both.
  Enemy& Place(int i, float x, float y, int hp = 12) {
    g_enemies[i] = {1, x, y, 19.0f, 0, hp, 0};
    if (g_enemyCount <= i) g_enemyCount = i + 1;
    return g_enemies[i];
  }
  // The sign of the speed and the facing flag are set together; the hit effects are checked
  // against the direction of flight.
  PlayerShot& Shot(int i, float x, float y, int facingLeft = 0) {
    g_playerShots[i] = {1, x, y, facingLeft ? -500.0f : 500.0f, 0.0f, facingLeft};
    return g_playerShots[i];
  }
  static int ActiveEffects() {
    int n = 0;
    // The flag is 0 or 1, so the sum is the number of effects in use.
    for (const Effect& e : g_effects) n += e.active;
    return n;
  }
};

TEST_F(Shots, FiveShotsAtMostAndANewOneTakesTheLowestFreeSlot) {
  for (int i = 0; i < 5; ++i) FirePlayerShot();
  for (const PlayerShot& s : g_playerShots) EXPECT_EQ(s.active, 1);
  // Marks later shots: one fired from here has x 99, while the first five have 40. A sixth shot
  // that replaced one of them would show up at once.
  g_playerPos.x = 99.0f;
  FirePlayerShot();
  for (const PlayerShot& s : g_playerShots) EXPECT_EQ(s.x, 40.0f);
  g_playerShots[2].active = 0;
  g_playerShots[4].active = 0;
  FirePlayerShot();
  EXPECT_EQ(g_playerShots[2].active, 1);
  EXPECT_EQ(g_playerShots[2].x, 99.0f);
  EXPECT_EQ(g_playerShots[4].active, 0);
}

TEST_F(Shots, AShotFliesToTheFacedSideAndIsMovedBeforeItIsFirstDrawn) {
  for (int facing : {0, 1}) {
    // Frees the shot of the first pass, so that the second one lands in slot 0 again.
    std::memset(g_playerShots, 0, sizeof(g_playerShots));
    g_playerFacingLeft = facing;
    FirePlayerShot();
    g_playerFacingLeft = 1 - facing;  // turning afterwards changes nothing
    HeadlessClearLog();
    UpdatePlayerShots();
    const PlayerShot& s = g_playerShots[0];
    EXPECT_EQ(s.vx, facing ? -500.0f : 500.0f);
    EXPECT_EQ(s.vy, 0.0f);
    EXPECT_EQ(s.facingLeft, facing);
    EXPECT_EQ(s.x, 40.0f + (facing ? -8.5f : 8.5f));
    std::vector<DrawCall> rota = CallsOf(HeadlessDrawLog(), DrawOp::RotaGraph);
    ASSERT_EQ(rota.size(), 1u);
    EXPECT_EQ(rota[0].handle, g_playerShotImage);
    // One frame of 0.017 s at 500 is 8.5 pixels, giving 31.5 or 48.5; the drawn position drops the
    // fraction.
    EXPECT_EQ(rota[0].x, facing ? 31 : 48);
    EXPECT_EQ(rota[0].y, 400);
    EXPECT_EQ(rota[0].turn, facing);
  }
}

TEST_F(Shots, AShotLeavingTheActiveAreaIsDrawnOnceThenFreed) {
  // No movement, so the limits are tested at exactly the positions given.
  g_frameTime = 0.0f;
  struct Case {
    float x, y;
    bool stays;
  };
  // A shot stays while x is above -64 and below 704, and y is above -64 and below 544; landing on
  // a limit frees it. The last row is a shot at the height where a game over parks the player.
  const Case cases[] = {{703.99f, 10.0f, true}, {704.0f, 10.0f, false}, {-64.0f, 10.0f, false},
                        {10.0f, -64.0f, false}, {10.0f, 543.99f, true}, {10.0f, 544.0f, false},
                        {40.0f, 10000000.0f, false}};
  for (const Case& c : cases) {
    Shot(0, c.x, c.y);
    HeadlessClearLog();
    UpdatePlayerShots();
    EXPECT_EQ(g_playerShots[0].active, c.stays ? 1 : 0) << c.x << "," << c.y;
    EXPECT_EQ(CallsOf(HeadlessDrawLog(), DrawOp::RotaGraph).size(), 1u);
  }
}

TEST_F(Shots, TheHitSegmentReaches28PixelsAheadButNot28Behind) {
  g_playerPos = {1000.0f, 1000.0f};  // far from every body
  struct Case {
    float ex, ey;
    bool hit;
  };
  // The shot sits at x 100 and flies right. A centre exactly 28 pixels to its left is hit and one
  // exactly 28 to its right is not, while straight above or below the distance must be under 19,
  // the value Place gives each enemy.
  const Case cases[] = {{72.0f, 200.0f, true},   {71.9f, 200.0f, false}, {127.9f, 200.0f, true},
                        {128.0f, 200.0f, false}, {100.0f, 218.9f, true}, {100.0f, 219.0f, false},
                        {100.0f, 181.0f, false}};
  for (const Case& c : cases) {
    Enemy& e = Place(0, c.ex, c.ey);
    Shot(0, 100.0f, 200.0f);
    EXPECT_EQ(CheckHits(), 0);
    EXPECT_EQ(e.hp, c.hit ? 11 : 12) << c.ex << "," << c.ey;
    EXPECT_EQ(g_playerShots[0].active, c.hit ? 0 : 1);
  }
}

TEST_F(Shots, TwoShotsOnAnEnemyWithOneHitPoint) {
  g_playerPos = {1000.0f, 1000.0f};
  Enemy& e = Place(0, 100.0f, 200.0f, 1);
  Shot(0, 100.0f, 200.0f);
  // Also within reach. Both shots are tested in the same call, so the enemy, already at 0, drops
  // to -1 and the second shot is used up as well.
  Shot(3, 110.0f, 200.0f);
  EXPECT_EQ(CheckHits(), 0);
  EXPECT_EQ(e.alive, 0);
  EXPECT_EQ(e.hp, -1);
  EXPECT_EQ(g_playerShots[0].active, 0);
  EXPECT_EQ(g_playerShots[3].active, 0);
  ASSERT_EQ(ActiveEffects(), 1) << "the second shot spawns nothing";
  const Effect& kill = g_effects[0];
  EXPECT_EQ(kill.durationMs, 250);
  // 15 pixels to the right of the point where the shot and the enemy both stand.
  EXPECT_EQ(kill.x, 115.0f);
  EXPECT_EQ(kill.y, 200.0f);
  EXPECT_EQ(kill.frames, g_clashFrames);
  EXPECT_EQ(kill.frameCount, 3);
  EXPECT_EQ(kill.fps, 12.0f);
  EXPECT_EQ(kill.mirror, 1) << "a shot flying right";
  EXPECT_EQ(kill.startMs, 5000);
}

TEST_F(Shots, ALesserHitShowsTheSparkAndAShotIsTakenByTheLowerEnemy) {
  g_playerPos = {1000.0f, 1000.0f};
  Enemy& a = Place(0, 100.0f, 200.0f);
  // Only 5 pixels from the shot, so it would be hit too if the first enemy had not used the shot
  // up.
  Enemy& b = Place(1, 105.0f, 200.0f);
  Shot(0, 100.0f, 200.0f, 1);
  CheckHits();
  EXPECT_EQ(a.hp, 11);
  EXPECT_EQ(b.hp, 12);
  const Effect& spark = g_effects[0];
  EXPECT_EQ(spark.durationMs, 100);
  EXPECT_EQ(spark.x, 100.0f);
  EXPECT_EQ(spark.frames, &g_hitSparkImage);
  EXPECT_EQ(spark.frameCount, 1);
  EXPECT_EQ(spark.fps, 1.0f);
  EXPECT_EQ(spark.mirror, 0) << "a shot flying left";
}

TEST_F(Shots, BodyContactIsUnder37PixelsAndEndsTheTests) {
  g_playerPos = {40.0f, 400.0f};
  Place(0, 77.0f, 400.0f);  // exactly 37 px
  EXPECT_EQ(CheckHits(), 0);
  // 36.9 pixels from the player: now a contact, and the call returns before it reaches enemy 1 or
  // the enemy shots.
  g_enemies[0].x = 76.9f;
  // A later enemy with a shot on it and an enemy shot on the player stay untouched.
  Enemy& later = Place(1, 300.0f, 100.0f);
  Shot(0, 300.0f, 100.0f);
  g_enemyShots[0] = {1, 40.0f, 400.0f, 14.0f, 150.0f, 0.0f};
  EXPECT_EQ(CheckHits(), 1);
  EXPECT_EQ(later.hp, 12);
  EXPECT_EQ(g_playerShots[0].active, 1);
  EXPECT_EQ(g_enemyShots[0].active, 1);
  EXPECT_EQ(ActiveEffects(), 0);
}

TEST_F(Shots, AnEnemyDefeatedInThisFrameStillTouches) {
  g_playerPos = {40.0f, 400.0f};
  // 20 pixels from the player, inside the contact distance of 37. The shot defeats it first, yet
  // its body is still tested in that same call.
  Enemy& e = Place(0, 60.0f, 400.0f, 1);
  Shot(0, 60.0f, 400.0f);
  EXPECT_EQ(CheckHits(), 1);
  EXPECT_EQ(e.alive, 0);
  EXPECT_EQ(CheckHits(), 0) << "defeated: no contact from the next frame on";
}

TEST_F(Shots, EnemyShotsHitUnder32PixelsOneAFrame) {
  g_playerPos = {40.0f, 400.0f};
  g_enemyShots[2] = {1, 72.0f, 400.0f, 14.0f, 150.0f, 0.0f};  // exactly 32 px
  EXPECT_EQ(CheckHits(), 0);
  g_enemyShots[2].x = 71.9f;
  // Also in range at 10 pixels, but slot 2 comes first and ends the call; this shot is left for
  // the next one.
  g_enemyShots[5] = {1, 40.0f, 410.0f, 14.0f, -150.0f, 0.0f};
  EXPECT_EQ(CheckHits(), 1);
  EXPECT_EQ(g_enemyShots[2].active, 0);
  EXPECT_EQ(g_enemyShots[5].active, 1) << "at most one used up";
  const Effect& hit = g_effects[0];
  EXPECT_EQ(hit.durationMs, 400);
  // The effect stands on the player, not on the shot at 71.9.
  EXPECT_EQ(hit.x, 40.0f);
  EXPECT_EQ(hit.y, 400.0f);
  EXPECT_EQ(hit.frames, &g_playerHitImage);
  EXPECT_EQ(hit.mirror, 1) << "the shot flew right";
  EXPECT_EQ(CheckHits(), 1);
  EXPECT_EQ(g_enemyShots[5].active, 0);
  // The first effect still holds slot 0, so this one goes to slot 1.
  EXPECT_EQ(g_effects[1].mirror, 0) << "the shot flew left";
}

TEST_F(Shots, WithEveryEffectSlotInUseAHitStillCounts) {
  for (Effect& e : g_effects) e.active = 1;
  g_playerPos = {40.0f, 400.0f};
  Enemy& e = Place(0, 300.0f, 100.0f, 1);
  Shot(0, 300.0f, 100.0f);
  g_enemyShots[0] = {1, 40.0f, 400.0f, 14.0f, 150.0f, 0.0f};
  EXPECT_EQ(CheckHits(), 1);
  EXPECT_EQ(e.alive, 0);
  EXPECT_EQ(g_playerShots[0].active, 0);
  EXPECT_EQ(g_enemyShots[0].active, 0);
  // A duration still at 0 shows that no busy slot was overwritten; the effects were dropped, the
  // hits were not.
  for (const Effect& fx : g_effects) EXPECT_EQ(fx.durationMs, 0);
}

}  // namespace
