// The enemies' drawing and firing, and the flight of their shots.
#include "tests/game/support.h"

namespace {

class Enemies : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    EmptyStage();
    g_playerPos = {300.0f, 300.0f};
    HeadlessSetClock(10000);
  }
  // Overwrites the whole enemy, with a next shot time of 0, which means it has never fired and may
  // do so at once. The count only grows, so placing a lower index later does not hide a higher
  // one. The reference points into g_enemies and shows what UpdateEnemies changes.
  Enemy& Place(int i, float x, float y, int facingLeft) {
    g_enemies[i] = {1, x, y, 19.0f, facingLeft, 12, 0};
    if (g_enemyCount <= i) g_enemyCount = i + 1;
    return g_enemies[i];
  }
  std::vector<DrawCall> Update() {
    HeadlessClearLog();
    UpdateEnemies();
    return HeadlessDrawLog();
  }
  // Adds the flags themselves, so it is a count only while active is 0 or 1.
  static int ActiveShots() {
    int n = 0;
    for (const EnemyShot& s : g_enemyShots) n += s.active;
    return n;
  }
};

// 300 and 400 are the sides of a right triangle with hypotenuse 500, so the first distance sits
// exactly on the limit; with 399.5 it is about 499.6.
TEST_F(Enemies, RangeIsStrictlyUnder500Pixels) {
  g_playerPos = {300.0f, 400.0f};
  Enemy& e = Place(0, 0.0f, 0.0f, 0);  // exactly 500 px away
  Update();
  EXPECT_EQ(ActiveShots(), 0);
  EXPECT_EQ(e.nextShotMs, 0) << "out of range the timer stays";
  g_playerPos = {300.0f, 399.5f};
  Update();
  EXPECT_EQ(ActiveShots(), 1);
  EXPECT_EQ(e.nextShotMs, 13000);
  EXPECT_EQ(g_enemyShots[0].y, 0.0f) << "from the body centre";
  EXPECT_EQ(g_enemyShots[0].radius, 14.0f);
}

TEST_F(Enemies, TheTimerPassesOnlyAfterItsDeadline) {
  Enemy& e = Place(0, 300.0f, 250.0f, 0);
  e.nextShotMs = 10000;  // equal to now
  Update();
  EXPECT_EQ(ActiveShots(), 0);
  EXPECT_EQ(e.nextShotMs, 10000);
  HeadlessSetClock(10001);
  Update();
  EXPECT_EQ(ActiveShots(), 1);
  EXPECT_EQ(e.nextShotMs, 13001);
  HeadlessSetClock(13001);
  Update();
  EXPECT_EQ(ActiveShots(), 1) << "3000 ms later exactly: not yet";
  HeadlessSetClock(13002);
  Update();
  // The clock has jumped by three seconds, but flight uses g_frameTime, so the first shot has
  // moved only a few pixels and is still counted.
  EXPECT_EQ(ActiveShots(), 2);
}

TEST_F(Enemies, TheTimerAcrossTheClocksWrap) {
  Enemy& e = Place(0, 300.0f, 250.0f, 0);
  HeadlessSetClock(0x7fffffff - 1000);
  Update();
  // 1000 ms reach the last clock value, one more gives 0, and the remaining 1999 give the
  // deadline. It is numerically smaller than the current time, so a plain comparison would fire
  // again at once.
  EXPECT_EQ(e.nextShotMs, 1999);
  const struct {
    int32_t clock;
    int shots;
  } steps[] = {{0x7fffffff, 1}, {static_cast<int32_t>(0x80000000u) + 1999, 1},
               {static_cast<int32_t>(0x80000000u) + 2000, 2}};
  for (const auto& s : steps) {
    HeadlessSetClock(s.clock);
    Update();
    EXPECT_EQ(ActiveShots(), s.shots) << s.clock;
  }
}

TEST_F(Enemies, NormalShotsFlyByFacingIntoTheLowestFreeSlots) {
  g_enemyShots[0] = {1, 100.0f, 100.0f, 14.0f, 0.0f, 0.0f};
  Place(0, 300.0f, 250.0f, 1);
  Place(1, 320.0f, 250.0f, 0);
  std::vector<DrawCall> log = Update();
  EXPECT_EQ(g_enemyShots[1].vx, -150.0f);
  // The step is 150 * 0.017 = 2.55 px, which puts the shot at 297.45; it is drawn at 297.
  EXPECT_EQ(g_enemyShots[1].x, 300.0f + -150.0f * 0.017f) << "moved once before it is drawn";
  EXPECT_EQ(g_enemyShots[2].vx, 150.0f);
  EXPECT_EQ(g_enemyShots[3].active, 0);
  // The enemies first, 15 px below their centres, mirrored by facing; then the shots.
  std::vector<DrawCall> rota = CallsOf(log, DrawOp::RotaGraph);
  ASSERT_EQ(rota.size(), 5u);
  EXPECT_EQ(rota[0].handle, g_enemyImage);
  EXPECT_EQ(rota[0].x, 300);
  EXPECT_EQ(rota[0].y, 265);
  EXPECT_EQ(rota[0].turn, 1);
  EXPECT_EQ(rota[1].turn, 0);
  EXPECT_EQ(rota[2].handle, g_enemyShotImage);
  EXPECT_EQ(rota[3].x, 297);
  EXPECT_EQ(rota[3].angle, 10000 / 100.0);
}

// The deadline is set whether or not a slot was found, so an enemy that loses its shot waits the
// full 3000 ms before it tries again. The resting shots at x = 100 would show any overwritten
// slot.
TEST_F(Enemies, AFullTableDropsTheShotButTheTimerStaysSet) {
  for (EnemyShot& s : g_enemyShots) s = {1, 100.0f, 100.0f, 14.0f, 0.0f, 0.0f};
  Enemy& e = Place(0, 300.0f, 250.0f, 0);
  Update();
  EXPECT_EQ(e.nextShotMs, 13000);
  for (const EnemyShot& s : g_enemyShots) EXPECT_EQ(s.x, 100.0f);
}

// In this mode the deadline is put 12620 ms in the past, so each enemy in range passes its timer
// every frame and the single slot alone limits the fire.
TEST_F(Enemies, RapidFireUsesSlotZeroAloneWithoutCoolDown) {
  g_rapidFireMode = 1;
  Enemy& first = Place(0, 300.0f, 250.0f, 1);  // faces left, still fires right
  Enemy& second = Place(1, 250.0f, 300.0f, 0);
  // With no frame time the shots stay where they are placed, so x tells which enemy fired.
  g_frameTime = 0.0f;
  Update();
  EXPECT_EQ(g_enemyShots[0].active, 1);
  EXPECT_EQ(g_enemyShots[0].x, 300.0f) << "the lowest index takes the free slot";
  EXPECT_EQ(g_enemyShots[0].vx, 2650.0f);
  EXPECT_EQ(ActiveShots(), 1) << "no other slot is used";
  // 10000 - 12620 is -2620, and adding 2^31 brings it back into the masked range. The terms stand
  // in this order because 0x7fffffff + 1 on its own would overflow an int.
  EXPECT_EQ(first.nextShotMs, 10000 - 12620 + 0x7fffffff + 1);
  EXPECT_EQ(second.nextShotMs, first.nextShotMs);
  // Busy: not moved back, only given its speed again; a free slot 1 stays free.
  g_enemyShots[0].x = 500.0f;
  g_enemyShots[0].vx = 0.0f;
  HeadlessSetClock(10001);
  Update();
  EXPECT_EQ(g_enemyShots[0].x, 500.0f);
  EXPECT_EQ(g_enemyShots[0].vx, 2650.0f);
  EXPECT_EQ(ActiveShots(), 1);
  // Freed: the next frame fires again, from the lowest enemy in range.
  g_enemyShots[0].active = 0;
  first.alive = 0;
  Update();
  // The first enemy is dead, so the shot comes from the second one at x = 250.
  EXPECT_EQ(g_enemyShots[0].x, 250.0f);
}

// A shot stays while x is strictly between -64 and 704 and y strictly between -64 and 544; a
// centre exactly on an edge is freed. Drawing comes first, so a freed shot still appears in that
// frame.
TEST_F(Enemies, ShotsAreDrawnThenFreedOnTheActiveAreasEdge) {
  g_frameTime = 0.0f;
  struct Case {
    float x, y;
    bool stays;
  };
  const Case cases[] = {{703.9f, 100.0f, true}, {704.0f, 100.0f, false}, {-64.0f, 100.0f, false},
                        {-63.9f, 100.0f, true}, {100.0f, -64.0f, false}, {100.0f, 543.9f, true},
                        {100.0f, 544.0f, false}};
  for (const Case& c : cases) {
    g_enemyShots[0] = {1, c.x, c.y, 14.0f, 0.0f, 0.0f};
    std::vector<DrawCall> log = Update();
    EXPECT_EQ(g_enemyShots[0].active, c.stays ? 1 : 0) << c.x << "," << c.y;
    EXPECT_EQ(CallsOf(log, DrawOp::RotaGraph).size(), 1u) << "drawn before the cull";
  }
  // The spin reads the clock without the mask.
  HeadlessSetClock(static_cast<int32_t>(0x80000010u));
  g_enemyShots[0] = {1, 100.0f, 100.0f, 14.0f, 0.0f, 0.0f};
  std::vector<DrawCall> log = Update();
  // With the mask the clock would read 16 and the angle would be 0.16; the signed 32-bit value is
  // -2147483632.
  EXPECT_EQ(CallsOf(log, DrawOp::RotaGraph)[0].angle, -2147483632 / 100.0);
}

// An empty table counts as defeated, and so does a negative count. An enemy blocks the result only
// when its index is below the count and its alive field is exactly 1.
TEST_F(Enemies, AllEnemiesDefeatedLooksOnlyWithinTheCount) {
  EXPECT_EQ(AllEnemiesDefeated(), 1);
  Place(0, 1, 1, 0).alive = 0;
  Place(1, 1, 1, 0);
  EXPECT_EQ(AllEnemiesDefeated(), 0);
  g_enemies[1].alive = 2;  // only 1 is alive
  g_enemies[5].alive = 1;  // beyond the count
  EXPECT_EQ(AllEnemiesDefeated(), 1);
  g_enemyCount = -3;
  EXPECT_EQ(AllEnemiesDefeated(), 1);
}

}  // namespace
