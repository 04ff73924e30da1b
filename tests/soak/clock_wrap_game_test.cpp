// The whole game across the wrap of its masked clock. The virtual clock starts
// 3000 ms below 2^31 and steps 16 ms a frame; the masked clock therefore runs
// from 2147480648 up to 2147483647, then on from 0.
//
// What the game does there: the frame time is the forward distance on the masked
// clock (16 ms in every pass, the pass across the wrap too); deadlines are stored
// masked and compared by their 31-bit signed distance, so an enemy fires again
// 3000 ms after its last shot, an effect ends once its time is up, and the
// game-over screen shows its text after 2000 ms and hands back to the title after
// 7000 ms, whichever side of the wrap the event fell on.
//
// Each test is run in a process of its own (the game's globals start fresh).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "game/game.h"
#include "game/texts.h"
#include "platform/headless.h"

namespace {

constexpr int64_t kWrap = int64_t{1} << 31;
constexpr int64_t kStart = kWrap - 3000;
constexpr int kStepMs = 16;

// The time of a pass on an unwrapped clock: the hook of pass p runs after p
// flips.
int64_t TimeOfPass(int pass) { return kStart + int64_t{kStepMs} * pass; }
int Masked(int64_t t) { return static_cast<int>(t & 0x7fffffff); }

bool LastFrameDrew(const char* text) {
  for (const DrawCall& call : HeadlessLastFrameLog())
    if (call.op == DrawOp::String && call.text == text) return true;
  return false;
}

// Common to both runs: the frame time in every pass, the end of the game-over
// screen, and a bound on the run.
struct WrapRun {
  int limit = 3000;
  bool frameTimeWrong = false;
  int wrongFrameTimePass = -1;
  float wrongFrameTime = 0.0f;
  bool crossedWrap = false;

  int64_t lossTime = -1;          // the pass that started the game over
  int64_t firstTextTime = -1;     // the first frame that drew "GAMEOVER"
  int64_t titleTime = -1;         // the last pass of the game-over screen
  bool timerMasked = true;

  bool Common(int pass) {
    if (pass >= limit) {
      HeadlessReleaseAllKeys();
      HeadlessRequestClose();
      return false;
    }
    if (TimeOfPass(pass) >= kWrap) crossedWrap = true;
    if (Masked(TimeOfPass(pass)) != (HeadlessClock() & 0x7fffffff)) timerMasked = false;
    // The first pass runs with 0.017; every later one with the 16 ms that the
    // pass before it measured.
    const float want = pass == 0 ? kInitialFrameTime : static_cast<float>(kStepMs) / 1000.0f;
    if (g_frameTime != want && !frameTimeWrong) {
      frameTimeWrong = true;
      wrongFrameTimePass = pass;
      wrongFrameTime = g_frameTime;
    }
    if (g_gameState == GameState::GameOver && lossTime < 0) {
      lossTime = TimeOfPass(pass - 1);
      if (g_screenTimer != Masked(lossTime + 7000)) timerMasked = false;
    }
    if (lossTime >= 0 && firstTextTime < 0 && LastFrameDrew(kGameOverText))
      firstTextTime = TimeOfPass(pass - 1);
    if (lossTime >= 0 && titleTime < 0 && g_gameState == GameState::Title) {
      titleTime = TimeOfPass(pass - 1);
      HeadlessReleaseAllKeys();
      HeadlessRequestClose();
      return false;
    }
    return true;
  }

  void ExpectScreens() const {
    ASSERT_GE(lossTime, 0) << "no game over";
    ASSERT_GE(firstTextTime, 0) << "GAMEOVER never drawn";
    ASSERT_GE(titleTime, 0) << "the title never came back";
    EXPECT_GT(firstTextTime - lossTime, 2000);
    EXPECT_LE(firstTextTime - lossTime, 2000 + kStepMs);
    EXPECT_GT(titleTime - lossTime, 7000);
    EXPECT_LE(titleTime - lossTime, 7000 + kStepMs);
    EXPECT_TRUE(timerMasked) << "the screen timer is not the masked loss time + 7000";
  }

  void ExpectFrameTimes() const {
    EXPECT_TRUE(crossedWrap);
    EXPECT_FALSE(frameTimeWrong) << "pass " << wrongFrameTimePass << " (clock "
                                 << TimeOfPass(wrongFrameTimePass) - kWrap
                                 << " ms from the wrap) ran with frame time " << wrongFrameTime;
  }
};

int RunWinMain(HeadlessPassHook hook, void* user) {
  HeadlessEnable();
  HeadlessSetFileRoot(VORLITH_SOURCE_DIR);
  HeadlessSetClock(static_cast<int32_t>(kStart));
  HeadlessSetClockStep(kStepMs);
  HeadlessSetPassHook(hook, user);
  char cmdLine[] = "";
  return WinMain(nullptr, nullptr, cmdLine, 1);
}

// ---------------------------------------------------------------------------
// Stage 1 from the title, the player walking into the first enemies at once: the
// game over falls before the wrap and its screen runs across it.

struct ScreensRun : WrapRun {
  void Pass(int pass) {
    if (!Common(pass)) return;
    if (g_gameState == GameState::Title && lossTime < 0) {
      HeadlessSetKey(KEY_INPUT_Z, pass == 3);
      return;
    }
    HeadlessSetKey(KEY_INPUT_Z, false);
    HeadlessSetKey(KEY_INPUT_RIGHT, lossTime < 0);
  }
};

TEST(ClockWrap, GameOverScreenAcrossTheWrapShowsItsTextAndReturnsToTheTitle) {
  static ScreensRun run;
  const int result = RunWinMain(
      [](int pass, void* user) { static_cast<ScreensRun*>(user)->Pass(pass); }, &run);
  EXPECT_EQ(result, 0);
  run.ExpectFrameTimes();
  run.ExpectScreens();
  ASSERT_LT(run.lossTime, kWrap) << "the loss came after the wrap: nothing of the screen crossed it";
  EXPECT_GT(run.lossTime + 7000, kWrap);
  std::printf("loss %lld ms before the wrap; text %lld ms, title %lld ms after the loss\n",
              static_cast<long long>(kWrap - run.lossTime),
              static_cast<long long>(run.firstTextTime - run.lossTime),
              static_cast<long long>(run.titleTime - run.lossTime));
}

// ---------------------------------------------------------------------------
// Stage 2 from the title, the player standing at its start and firing at the
// enemy on its level: the enemies in range fire every 3000 ms across the wrap,
// the hit and kill effects end when their time is up, and walking off the stage
// then ends the game and the title returns.

struct TimersRun : WrapRun {
  // Firing from this pass of the stage on, the hits on the enemy 560 px away
  // fall around the wrap (pass 188 of the run).
  static constexpr int kFireFrom = 100;
  static constexpr int kFirePasses = 420;

  // Shots fired, by enemy, on the unwrapped clock.
  std::vector<int64_t> shotTimes[kMaxEnemies];
  bool wasActive[kMaxEnemyShots] = {};
  float lastX[kMaxEnemyShots] = {};
  int unmatchedShots = 0;

  // Effects: the pass each one was first seen, its start stamp and duration.
  struct Seen {
    bool active = false;
    int startMs = 0;
    int durationMs = 0;
    int64_t since = 0;
  } seen[kMaxEffects];
  std::vector<int64_t> lifetimes;
  std::vector<int> durations;
  bool effectStampMasked = true;
  int effectsAcross = 0;
  int64_t stuckEffectSince = -1;  // an effect still showing well past its duration

  int stagePass = -1;

  void WatchEnemyShots(int pass) {
    for (int i = 0; i < kMaxEnemyShots; ++i) {
      const EnemyShot& s = g_enemyShots[i];
      const bool fresh = s.active != 0 && (!wasActive[i] || std::fabs(s.x - lastX[i]) > 100.0f);
      if (fresh) {
        // The shot leaves from its enemy's centre and has moved one frame since.
        int from = -1;
        for (int e = 0; e < g_enemyCount; ++e)
          if (g_enemies[e].alive != 0 && s.y == g_enemies[e].y &&
              std::fabs(s.x - g_enemies[e].x) <= kEnemyShotSpeed * kFrameTimeCap + 1.0f)
            from = e;
        if (from >= 0)
          shotTimes[from].push_back(TimeOfPass(pass - 1));
        else
          ++unmatchedShots;
      }
      wasActive[i] = s.active != 0;
      lastX[i] = s.x;
    }
  }

  void WatchEffects(int pass) {
    for (int i = 0; i < kMaxEffects; ++i) {
      const Effect& e = g_effects[i];
      Seen& was = seen[i];
      const bool active = e.active != 0;
      if (was.active && (!active || e.startMs != was.startMs)) {
        lifetimes.push_back(TimeOfPass(pass) - was.since);
        if (was.since - kStepMs < kWrap && TimeOfPass(pass) - kStepMs >= kWrap) ++effectsAcross;
        durations.push_back(was.durationMs);
        was.active = false;
      }
      if (active && was.active && TimeOfPass(pass) - was.since > was.durationMs + 2 * kStepMs &&
          stuckEffectSince < 0)
        stuckEffectSince = was.since;
      if (active && !was.active) {
        if (e.startMs < 0) effectStampMasked = false;
        was = Seen{true, e.startMs, e.durationMs, TimeOfPass(pass)};
      }
    }
  }

  void Pass(int pass) {
    if (!Common(pass)) return;
    if (g_gameState == GameState::Title && lossTime < 0) {
      HeadlessSetKey(KEY_INPUT_Q, pass == 3);
      return;
    }
    HeadlessSetKey(KEY_INPUT_Q, false);
    if (stagePass < 0) stagePass = pass;
    WatchEnemyShots(pass);
    WatchEffects(pass);
    const int played = pass - stagePass;
    if (played < kFirePasses) {
      HeadlessSetKey(KEY_INPUT_X, played >= kFireFrom && played % 4 == 1);
    } else if (lossTime < 0) {
      // Walk off to the left, then to the right, jumping now and then.
      HeadlessSetKey(KEY_INPUT_X, false);
      const bool left = ((played - kFirePasses) / 400) % 2 == 0;
      HeadlessSetKey(KEY_INPUT_LEFT, left);
      HeadlessSetKey(KEY_INPUT_RIGHT, !left);
      HeadlessSetKey(KEY_INPUT_Z, played % 50 < 20);
    } else {
      HeadlessReleaseAllKeys();
    }
  }
};

TEST(ClockWrap, EnemyTimersAndEffectsAcrossTheWrapThenGameOverAndTitle) {
  static TimersRun run;
  run.limit = 6000;
  const int result = RunWinMain(
      [](int pass, void* user) { static_cast<TimersRun*>(user)->Pass(pass); }, &run);
  EXPECT_EQ(result, 0);
  run.ExpectFrameTimes();

  // Every enemy that fired more than once fired again 3000 ms after its shot
  // (the first pass more than 3000 ms on), also when the wrap fell between.
  int acrossTheWrap = 0;
  for (int e = 0; e < kMaxEnemies; ++e) {
    const std::vector<int64_t>& t = run.shotTimes[e];
    for (size_t k = 1; k < t.size(); ++k) {
      if (t[k] > run.lossTime && run.lossTime >= 0) break;
      EXPECT_GT(t[k] - t[k - 1], 3000) << "enemy " << e << " shot " << k;
      EXPECT_LE(t[k] - t[k - 1], 3000 + kStepMs) << "enemy " << e << " shot " << k;
      if (t[k - 1] < kWrap && t[k] >= kWrap) ++acrossTheWrap;
    }
  }
  EXPECT_GE(acrossTheWrap, 2) << "too few enemies fired across the wrap";
  EXPECT_EQ(run.unmatchedShots, 0) << "enemy shots that left from no enemy";

  // Every effect ended in the first pass more than its duration after its start.
  ASSERT_FALSE(run.lifetimes.empty()) << "no hit effect was shown";
  for (size_t k = 0; k < run.lifetimes.size(); ++k) {
    EXPECT_GT(run.lifetimes[k], run.durations[k]) << "effect " << k;
    EXPECT_LE(run.lifetimes[k], run.durations[k] + kStepMs) << "effect " << k;
  }
  EXPECT_LT(run.stuckEffectSince, 0) << "an effect that began " << run.stuckEffectSince - kWrap
                                     << " ms from the wrap outlived its duration";
  EXPECT_TRUE(run.effectStampMasked);
  EXPECT_GE(run.effectsAcross, 1) << "no effect was showing at the wrap";
  std::printf("%zu effects ended, %d of them across the wrap; enemy shots across the wrap %d\n",
              run.lifetimes.size(), run.effectsAcross, acrossTheWrap);

  run.ExpectScreens();
}

}  // namespace
