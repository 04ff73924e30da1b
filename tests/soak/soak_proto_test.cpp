// The prototype for 100,000 frames of random keys in the headless mode, with the
// clock stepping 16 ms a frame and now and then jumping or standing still. The
// prototype has no restart: a player that has fallen far out of the stage is put
// back at its start by the test, so the run keeps walking on the walls.
//
// Asserts no crash (no sanitizer report in that build), a valid state in every
// pass, pictures and map loaded once and never again, no file left open, and
// memory after warm-up that does not grow.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>

#include "platform/headless.h"
#include "prototype/proto.h"
#include "tests/soak/soak_support.h"

namespace {

constexpr int kPasses = 100000;
constexpr int kWarmUpPass = 10000;
constexpr int kClockStepMs = 16;
// Beyond these the player has left the stage for good.
constexpr float kFarBelow = 2000.0f;
constexpr float kFarSide = 2000.0f;

const int kKeys[] = {KEY_INPUT_LEFT, KEY_INPUT_RIGHT, KEY_INPUT_Z,       KEY_INPUT_X,
                     KEY_INPUT_UP,   KEY_INPUT_DOWN,  KEY_INPUT_NUMPAD4, KEY_INPUT_NUMPAD6};

struct Soak {
  std::mt19937 rng{20240612u};
  soak::Broken broken;
  soak::MemoryWatch memory;
  bool held[KEY_CODE_COUNT] = {};
  int wallCount = -1;
  int loads = -1;
  int fileOpens = -1;
  int putBack = 0;
  int airbornePasses = 0;

  int Roll(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }

  void Check(int pass) {
    std::ostringstream why;
    if (g_wallCount != wallCount) why << "g_wallCount " << g_wallCount << " (was " << wallCount << ")";
    if (!(g_frameTime >= 0.0f && g_frameTime <= kMaxFrameTime)) why << " g_frameTime " << g_frameTime;
    if (!std::isfinite(g_playerPos.x) || !std::isfinite(g_playerPos.y) ||
        !std::isfinite(g_playerVel.x) || !std::isfinite(g_playerVel.y))
      why << " player not finite";
    if (g_playerVel.y > 400.0f) why << " falling at " << g_playerVel.y << " px/s, beyond the cap";
    if (g_playerFacingLeft != 0 && g_playerFacingLeft != 1) why << " facing " << g_playerFacingLeft;
    if (g_playerJumping != 0 && g_playerJumping != 1) why << " jumping " << g_playerJumping;
    const HeadlessCounters& c = HeadlessGetCounters();
    if (c.openFiles != 0) why << " " << c.openFiles << " files open";
    if (c.loadGraphCalls != loads) why << " pictures loaded again";
    if (c.fileOpens != fileOpens) why << " the map opened again";
    if (!why.str().empty()) broken.Note(pass, why.str());
  }

  void Pass(int pass) {
    if (pass == 0) {
      wallCount = g_wallCount;
      loads = HeadlessGetCounters().loadGraphCalls;
      fileOpens = HeadlessGetCounters().fileOpens;
    } else {
      Check(pass);
    }
    if (broken.broken) return;
    if (pass == kWarmUpPass) memory.WarmUp();
    if (pass >= kPasses) {
      memory.End();
      HeadlessReleaseAllKeys();
      HeadlessRequestClose();
      return;
    }
    if (g_playerPos.y > kFarBelow || std::fabs(g_playerPos.x) > kFarSide) {
      g_playerPos = kPlayerStartPos;
      g_playerVel = Vec2{0.0f, 0.0f};
      ++putBack;
    }
    if (g_playerVel.y != 0.0f) ++airbornePasses;
    for (int key : kKeys) {
      const int odds = key == KEY_INPUT_Z ? 8 : 15;
      if (Roll(odds) == 0) {
        held[key] = !held[key];
        HeadlessSetKey(key, held[key]);
      }
    }
    HeadlessSetClockStep(Roll(40) == 0 ? 0 : kClockStepMs);
    if (Roll(100) == 0) HeadlessAdvanceClock(Roll(400));
  }
};

void Hook(int pass, void* user) { static_cast<Soak*>(user)->Pass(pass); }

TEST(ProtoSoak, HundredThousandFramesOfRandomKeys) {
  static Soak soak;
  HeadlessEnable();
  HeadlessSetFileRoot(VORLITH_SOURCE_DIR);
  HeadlessSetClock(1000);
  HeadlessSetClockStep(kClockStepMs);
  HeadlessSetPassHook(Hook, &soak);
  char cmdLine[] = "";
  const int result = WinMain(nullptr, nullptr, cmdLine, 1);

  std::printf("walls %d, put back at the start %d times, %d passes in the air\n", soak.wallCount,
              soak.putBack, soak.airbornePasses);
  std::printf("live heap %zu -> %zu bytes, resident %zu -> %zu bytes, picture handles %d -> %d\n",
              soak.memory.heapAtWarmUp, soak.memory.heapAtEnd, soak.memory.rssAtWarmUp,
              soak.memory.rssAtEnd, soak.memory.graphsAtWarmUp, soak.memory.graphsAtEnd);

  ASSERT_FALSE(soak.broken.broken) << "pass " << soak.broken.pass << ": " << soak.broken.what;
  EXPECT_EQ(result, 0);
  EXPECT_EQ(HeadlessGetCounters().flips, kPasses);
  EXPECT_GT(soak.wallCount, 0);
  EXPECT_GT(soak.airbornePasses, 1000) << "the player hardly jumped or fell";
  EXPECT_EQ(soak.memory.graphsAtEnd, soak.memory.graphsAtWarmUp);
  EXPECT_LE(soak.memory.HeapGrowth(), soak::kHeapGrowthLimit) << "the heap grows";
  if (soak::ResidentSizeIsMeaningful()) {
    EXPECT_LE(soak.memory.RssGrowth(), soak::kRssGrowthLimit) << "the resident size grows";
  }
}

}  // namespace
