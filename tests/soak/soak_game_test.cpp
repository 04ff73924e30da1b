// The game for 100,000 frames of random keys in the headless mode: the title and
// every stage again and again, through game overs and clears, with the clock
// stepping 16 ms a frame and now and then jumping or standing still. The keys are
// drawn from a seeded generator, so a run is the same every time. Random keys
// seldom end a stage, so a stage that has run for 2400 frames is ended by the
// test, by turns as a fall out of it and as the defeat of its last enemy.
//
// Asserts that nothing crashes (and, in the sanitizer build, that nothing reads
// or writes out of bounds and no undefined behaviour happens), that the game's
// state stays valid in every pass, that no file stays open, that pictures are
// loaded only when the stage changes, and that the memory the process holds after
// warm-up does not grow.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>

#include "game/game.h"
#include "platform/headless.h"
#include "tests/soak/soak_support.h"

namespace {

constexpr int kPasses = 100000;
constexpr int kWarmUpPass = 20000;
constexpr int kClockStepMs = 16;
// A stage played this long without an end is ended by the test.
constexpr int kLongPlayPasses = 2400;

const int kStageKeys[4] = {KEY_INPUT_Z, KEY_INPUT_Q, KEY_INPUT_D, KEY_INPUT_S};
// The keys of play, and a few that no frame of play reads.
const int kPlayKeys[] = {KEY_INPUT_LEFT, KEY_INPUT_RIGHT, KEY_INPUT_Z,       KEY_INPUT_X,
                         KEY_INPUT_UP,   KEY_INPUT_DOWN,  KEY_INPUT_NUMPAD4, KEY_INPUT_NUMPAD6,
                         KEY_INPUT_A,    KEY_INPUT_C,     KEY_INPUT_W,       KEY_INPUT_Q};

struct Soak {
  std::mt19937 rng{20240611u};
  soak::Broken broken;
  soak::MemoryWatch memory;

  bool held[KEY_CODE_COUNT] = {};
  int titlePasses = 0;
  int nextStageKey = 0;
  int playPasses = 0;
  int lastState = -1;

  int passesIn[4] = {};
  int stagesStarted[4] = {};
  int gameOvers = 0;
  int clears = 0;
  int forcedEnds = 0;
  size_t maxFrameLog = 0;
  // The stage whose pictures the stage handles hold, and how often that changed
  // after warm-up, with the picture loads made meanwhile.
  int picturesOf = -1;
  int pictureChanges = 0;
  int loadsAtWarmUp = 0;

  int Roll(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }

  void Set(int key, bool down) {
    held[key] = down;
    HeadlessSetKey(key, down);
  }
  void ReleaseAll() {
    for (bool& h : held) h = false;
    HeadlessReleaseAllKeys();
    HeadlessSetControllerBits(0);
  }

  void Check(int pass) {
    std::ostringstream why;
    const int state = static_cast<int>(g_gameState);
    if (state < 0 || state > 3) why << "g_gameState " << state;
    if (g_wallCount < 0 || g_wallCount > kMaxWalls) why << " g_wallCount " << g_wallCount;
    if (g_enemyCount < 0 || g_enemyCount > kMaxEnemies) why << " g_enemyCount " << g_enemyCount;
    if (g_lives < 0 || g_lives > kLivesBonus + 43) why << " g_lives " << g_lives;
    if (g_stageIndex < 0 || g_stageIndex > 3) why << " g_stageIndex " << g_stageIndex;
    if (g_livesBonus != 0 && g_livesBonus != kLivesBonus) why << " g_livesBonus " << g_livesBonus;
    if (g_rapidFireMode != 0 && g_rapidFireMode != 1) why << " g_rapidFireMode " << g_rapidFireMode;
    if (g_firstMapImagesLoaded + g_fourthMapImagesLoaded + g_fifthMapImagesLoaded +
            g_sixthMapImagesLoaded > 1)
      why << " more than one images-loaded flag";
    if (!(g_frameTime >= 0.0f && g_frameTime <= kFrameTimeCap)) why << " g_frameTime " << g_frameTime;
    if (!std::isfinite(g_playerPos.x) || !std::isfinite(g_playerPos.y) ||
        !std::isfinite(g_playerVel.x) || !std::isfinite(g_playerVel.y))
      why << " player not finite";
    if (g_playerFacingLeft != 0 && g_playerFacingLeft != 1) why << " facing " << g_playerFacingLeft;
    if (g_playerJumping != 0 && g_playerJumping != 1) why << " jumping " << g_playerJumping;
    // A shot leaves its table once it is outside the active area; it is never
    // more than one frame of its fastest speed beyond it.
    const float reach = 2650.0f * kFrameTimeCap + 1.0f;
    for (const EnemyShot& s : g_enemyShots) {
      if (s.active == 0) continue;
      if (!(s.x >= -64.0f - reach && s.x <= 704.0f + reach && s.y >= -64.0f - reach &&
            s.y <= 544.0f + reach))
        why << " enemy shot at " << s.x << "," << s.y;
    }
    for (const PlayerShot& s : g_playerShots) {
      if (s.active == 0) continue;
      if (!(s.x >= -64.0f - reach && s.x <= 704.0f + reach)) why << " player shot at " << s.x;
    }
    for (int i = 0; i < kMaxEnemies; ++i) {
      const Enemy& e = g_enemies[i];
      if (i >= g_enemyCount && e.alive != 0) why << " enemy " << i << " alive beyond the count";
      if (e.alive != 0 && (e.hp < 1 || e.hp > kEnemyHp)) why << " enemy " << i << " hp " << e.hp;
    }
    for (const Effect& e : g_effects) {
      if (e.active == 0) continue;
      if (e.frames == nullptr || e.frameCount < 1 || e.durationMs <= 0)
        why << " effect without frames or duration";
    }
    const HeadlessCounters& c = HeadlessGetCounters();
    if (c.openFiles != 0) why << " " << c.openFiles << " files open";
    maxFrameLog = std::max(maxFrameLog, HeadlessLastFrameLog().size());
    if (HeadlessLastFrameLog().size() > 1000) why << " a frame of " << HeadlessLastFrameLog().size() << " draws";
    if (!why.str().empty()) broken.Note(pass, why.str());
  }

  void TitleKeys() {
    ++titlePasses;
    // Every other title frame all keys are up, so the latches clear; a stage key
    // is pressed only after a few frames of the title.
    if (titlePasses % 2 == 1 || titlePasses < 4 + Roll(8)) {
      ReleaseAll();
      return;
    }
    const int stage = nextStageKey++ % 4;
    Set(kStageKeys[stage], true);
    if (Roll(4) == 0) Set(KEY_INPUT_A, true);
    if (Roll(10) == 0) Set(kStageKeys[Roll(4)], true);
    if (Roll(10) == 0) Set(KEY_INPUT_1, true);
  }

  void PlayKeys() {
    ++playPasses;
    if (playPasses == kLongPlayPasses && g_gameState == GameState::Playing) {
      // Random keys seldom end a stage: after this long the test ends it, by
      // turns as a fall out of the stage and as the last enemy's defeat.
      if (forcedEnds++ % 2 == 0) {
        g_playerPos.y = kFallOffLine + 10.0f;
      } else {
        for (Enemy& e : g_enemies) e.alive = 0;
      }
    }
    for (int key : kPlayKeys) {
      const int odds = (key == KEY_INPUT_Z || key == KEY_INPUT_X) ? 6 : 20;
      if (Roll(odds) == 0) Set(key, !held[key]);
    }
    if (Roll(300) == 0) HeadlessSetControllerBits(static_cast<int>(rng() & 0xfff));
    if (Roll(60) == 0) HeadlessSetControllerBits(0);
  }

  void Clock() {
    // Mostly 16 ms a frame; now and then a long frame (capped) or none at all.
    HeadlessSetClockStep(Roll(40) == 0 ? 0 : kClockStepMs);
    if (Roll(100) == 0) HeadlessAdvanceClock(Roll(400));
  }

  void Pass(int pass) {
    if (pass > 0) Check(pass);
    if (broken.broken) return;
    const int flags[4] = {g_firstMapImagesLoaded, g_fourthMapImagesLoaded, g_fifthMapImagesLoaded,
                          g_sixthMapImagesLoaded};
    for (int i = 0; i < 4; ++i) {
      if (flags[i] == 1 && picturesOf != i) {
        if (pass > kWarmUpPass) ++pictureChanges;
        picturesOf = i;
      }
    }
    if (pass == kWarmUpPass) {
      memory.WarmUp();
      loadsAtWarmUp = HeadlessGetCounters().loadGraphCalls;
    }
    if (pass >= kPasses) {
      memory.End();
      ReleaseAll();
      HeadlessRequestClose();
      return;
    }
    const int state = static_cast<int>(g_gameState);
    ++passesIn[state];
    if (state != lastState) {
      if (state == 1) ++stagesStarted[g_stageIndex];
      if (state == 2) ++gameOvers;
      if (state == 3) ++clears;
      if (state == 0) titlePasses = 0;
      if (state == 1 || lastState == 0) playPasses = 0;
      lastState = state;
    }
    if (state == 0) {
      TitleKeys();
    } else {
      PlayKeys();
    }
    Clock();
  }
};

void Hook(int pass, void* user) { static_cast<Soak*>(user)->Pass(pass); }

TEST(GameSoak, HundredThousandFramesOfRandomKeysAcrossTheTitleAndEveryStage) {
  static Soak soak;
  HeadlessEnable();
  HeadlessSetFileRoot(VORLITH_SOURCE_DIR);
  HeadlessSetClock(1000);
  HeadlessSetClockStep(kClockStepMs);
  HeadlessSetPassHook(Hook, &soak);
  char cmdLine[] = "";
  const int result = WinMain(nullptr, nullptr, cmdLine, 1);

  std::printf("passes in title/play/game over/clear: %d %d %d %d\n", soak.passesIn[0],
              soak.passesIn[1], soak.passesIn[2], soak.passesIn[3]);
  std::printf("stages started (index 0..3): %d %d %d %d; game overs %d, clears %d, ended by the test %d\n",
              soak.stagesStarted[0], soak.stagesStarted[1], soak.stagesStarted[2],
              soak.stagesStarted[3], soak.gameOvers, soak.clears, soak.forcedEnds);
  std::printf("live heap %zu -> %zu bytes, resident %zu -> %zu bytes, picture handles %d -> %d\n",
              soak.memory.heapAtWarmUp, soak.memory.heapAtEnd, soak.memory.rssAtWarmUp,
              soak.memory.rssAtEnd, soak.memory.graphsAtWarmUp, soak.memory.graphsAtEnd);
  std::printf("largest frame: %zu draw calls\n", soak.maxFrameLog);

  ASSERT_FALSE(soak.broken.broken) << "pass " << soak.broken.pass << ": " << soak.broken.what;
  EXPECT_EQ(result, 0);
  EXPECT_EQ(HeadlessGetCounters().flips, kPasses);
  for (int stage = 0; stage < 4; ++stage)
    EXPECT_GE(soak.stagesStarted[stage], 3) << "stage index " << stage << " was hardly played";
  EXPECT_GE(soak.gameOvers, 10);
  EXPECT_GE(soak.clears, 3);
  EXPECT_GT(soak.passesIn[0], 0);

  // The platform has no call that releases a picture, so every change of stage
  // makes four new handles (the pictures themselves are shared, not decoded
  // again): the handles may grow by exactly those and by nothing else.
  const int loads = HeadlessGetCounters().loadGraphCalls - soak.loadsAtWarmUp;
  std::printf("after warm-up: %d changes of stage pictures, %d picture loads\n", soak.pictureChanges,
              loads);
  EXPECT_EQ(loads, 4 * soak.pictureChanges) << "pictures loaded without a change of stage";
  EXPECT_LE(soak.memory.graphsAtEnd - soak.memory.graphsAtWarmUp, loads);
  EXPECT_LE(soak.memory.HeapGrowth(), soak::kHeapGrowthLimit) << "the heap grows";
  if (soak::ResidentSizeIsMeaningful()) {
    EXPECT_LE(soak.memory.RssGrowth(), soak::kRssGrowthLimit) << "the resident size grows";
  }
}

}  // namespace
