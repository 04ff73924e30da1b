// The hit effects' slots, drawing and expiry.
#include "tests/game/support.h"

namespace {

// Tests build a record with Make, pass it to SpawnEffect, move the headless clock and read what
// one Update draws and leaves in g_effects.
class Effects : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    EmptyStage();
    HeadlessSetClock(1000);
  }
  Effect Make(float x, int durationMs = 100) {
    Effect e = {};
    e.durationMs = durationMs;
    // A marker that SpawnEffect has to overwrite with the current clock.
    e.startMs = -77;
    e.x = x;
    e.y = 50.5f;
    e.frames = g_clashFrames;
    e.frameCount = 3;
    e.fps = 12.0f;
    e.mirror = 1;
    return e;
  }
  // The log is cleared first, so the result holds the draws of this one call.
  std::vector<DrawCall> Update() {
    HeadlessClearLog();
    UpdateEffects();
    return CallsOf(HeadlessDrawLog(), DrawOp::RotaGraph);
  }
};

TEST_F(Effects, ANewEffectTakesTheFirstFreeSlotAndAFullTableDropsIt) {
  g_effects[0].active = 1;
  g_effects[2].active = 1;
  SpawnEffect(Make(11.0f));
  EXPECT_EQ(g_effects[1].active, 1);
  EXPECT_EQ(g_effects[1].x, 11.0f);
  SpawnEffect(Make(12.0f));
  // With three slots in use the new effect is lost; no running effect gives way to it. The fourth
  // spawn below is dropped in the same way.
  for (const Effect& e : g_effects) EXPECT_NE(e.x, 12.0f);

  std::memset(g_effects, 0, sizeof(g_effects));
  for (float x : {1.0f, 2.0f, 3.0f, 4.0f}) SpawnEffect(Make(x));
  EXPECT_EQ(g_effects[0].x, 1.0f);
  EXPECT_EQ(g_effects[1].x, 2.0f);
  EXPECT_EQ(g_effects[2].x, 3.0f);
}

TEST_F(Effects, SpawningSetsOnlyTheFlagAndTheStart) {
  Effect given = Make(30.0f, 250);
  SpawnEffect(given);
  const Effect& e = g_effects[0];
  EXPECT_EQ(e.active, 1);
  EXPECT_EQ(e.startMs, 1000);
  EXPECT_EQ(e.durationMs, 250);
  EXPECT_EQ(e.x, 30.0f);
  EXPECT_EQ(e.y, 50.5f);
  EXPECT_EQ(e.frames, g_clashFrames);
  EXPECT_EQ(e.frameCount, 3);
  EXPECT_EQ(e.fps, 12.0f);
  EXPECT_EQ(e.mirror, 1);
  EXPECT_EQ(given.active, 0) << "the caller's record is not changed";
}

// Expiry needs an elapsed time strictly greater than the duration and is decided after drawing: at
// 1100 the age is 100 and the effect stays, at 1101 it is 101, so it is drawn once more and then
// freed.
TEST_F(Effects, ExpiresOneMillisecondAfterItsDurationHavingBeenDrawnThen) {
  SpawnEffect(Make(30.0f, 100));
  HeadlessSetClock(1100);
  EXPECT_EQ(Update().size(), 1u);
  EXPECT_EQ(g_effects[0].active, 1);
  HeadlessSetClock(1101);
  std::vector<DrawCall> drawn = Update();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].x, 30);
  EXPECT_EQ(drawn[0].y, 50);
  EXPECT_EQ(drawn[0].turn, 1);
  EXPECT_EQ(drawn[0].trans, TRUE);
  EXPECT_EQ(g_effects[0].active, 0);
  EXPECT_TRUE(Update().empty());
}

// The age must be taken on the masked clock: 50 ms to the last value, 1 for the step to 0, then
// 350 make 401, just over the duration of 400. A plain signed difference would be negative and the
// effect would never end.
TEST_F(Effects, AnEffectPlacedJustBeforeTheClocksWrapStillEnds) {
  HeadlessSetClock(0x7fffffff - 50);
  SpawnEffect(Make(1.0f, 400));
  HeadlessSetClock(static_cast<int32_t>(0x80000000u) + 100);  // masked 100: 151 ms on
  Update();
  EXPECT_EQ(g_effects[0].active, 1);
  HeadlessSetClock(static_cast<int32_t>(0x80000000u) + 350);  // 401 ms on
  Update();
  EXPECT_EQ(g_effects[0].active, 0);
}

// At 12 frames a second the index is the whole part of ms * 12 / 1000, modulo 3: 83 gives 0.996,
// frame 0; 84 gives 1.008, frame 1; 250 gives 3, back to frame 0.
TEST_F(Effects, TheFrameFollowsTheClock) {
  HeadlessSetClock(0);
  SpawnEffect(Make(1.0f, 100000));
  const struct {
    int32_t clock;
    int frame;
  } cases[] = {{0, 0}, {83, 0}, {84, 1}, {167, 2}, {250, 0}, {1000, 0}, {1084, 1}};
  for (const auto& c : cases) {
    HeadlessSetClock(c.clock);
    std::vector<DrawCall> drawn = Update();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].handle, g_clashFrames[c.frame]) << c.clock;
  }
}

// Expiry may not depend on drawing, or effects that cannot be drawn would hold their slots for
// good.
TEST_F(Effects, AnEffectWithoutFramesOrRateDrawsNothingAndExpires) {
  Effect a = Make(1.0f, 10);
  a.frameCount = 0;
  Effect b = Make(2.0f, 10);
  b.fps = 0.0f;
  SpawnEffect(a);
  SpawnEffect(b);
  HeadlessSetClock(1011);
  EXPECT_TRUE(Update().empty());
  EXPECT_EQ(g_effects[0].active, 0);
  EXPECT_EQ(g_effects[1].active, 0);
}

}  // namespace
