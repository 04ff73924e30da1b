// The prototype across the wrap of its masked clock: the virtual clock starts
// 3000 ms below 2^31 and steps 16 ms a frame while the player walks right. Every
// pass runs with the 16 ms that the pass before it measured, the one across the
// wrap too, so the player's steps stay even: no frame moves it backwards or by
// more than one frame of walking.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "platform/headless.h"
#include "prototype/proto.h"

namespace {

constexpr int64_t kWrap = int64_t{1} << 31;
constexpr int64_t kStart = kWrap - 3000;
constexpr int kStepMs = 16;
constexpr int kPasses = 400;  // 6.4 s, the wrap at pass 188

struct WalkRun {
  int wrongPass = -1;
  float wrongFrameTime = 0.0f;
  int badStepPass = -1;
  float badStep = 0.0f;
  float lastX = 0.0f;
  bool crossed = false;

  void Pass(int pass) {
    if (pass >= kPasses) {
      HeadlessReleaseAllKeys();
      HeadlessRequestClose();
      return;
    }
    if (kStart + int64_t{kStepMs} * pass >= kWrap) crossed = true;
    const float want = pass == 0 ? kInitialFrameTime : static_cast<float>(kStepMs) / kMsPerSecond;
    if (g_frameTime != want && wrongPass < 0) {
      wrongPass = pass;
      wrongFrameTime = g_frameTime;
    }
    // Walking right at 120 px/s: at most 120 x 0.03 px a frame, never back.
    const float step = g_playerPos.x - lastX;
    if (pass > 1 && (step < 0.0f || step > 120.0f * kMaxFrameTime) && badStepPass < 0) {
      badStepPass = pass;
      badStep = step;
    }
    lastX = g_playerPos.x;
    HeadlessSetKey(KEY_INPUT_RIGHT, true);
  }
};

TEST(ProtoClockWrap, FrameTimeAndWalkingStayEvenAcrossTheWrap) {
  static WalkRun run;
  HeadlessEnable();
  HeadlessSetFileRoot(VORLITH_SOURCE_DIR);
  HeadlessSetClock(static_cast<int32_t>(kStart));
  HeadlessSetClockStep(kStepMs);
  HeadlessSetPassHook([](int pass, void* user) { static_cast<WalkRun*>(user)->Pass(pass); }, &run);
  char cmdLine[] = "";
  EXPECT_EQ(WinMain(nullptr, nullptr, cmdLine, 1), 0);
  EXPECT_TRUE(run.crossed);
  EXPECT_LT(run.wrongPass, 0) << "pass " << run.wrongPass << " ran with frame time " << run.wrongFrameTime;
  EXPECT_LT(run.badStepPass, 0) << "pass " << run.badStepPass << " moved the player by " << run.badStep;
  EXPECT_GT(g_playerPos.x, kPlayerStartPos.x + 100.0f) << "the player did not walk";
}

}  // namespace
