// The recorded playthrough of the prototype, replayed through its real WinMain in
// the headless mode: the player walks and jumps from the start across the first
// map to the ledge by its right wall, and never leaves the screen on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/headless.h"
#include "prototype/proto.h"
#include "tools/bot/keyfile.h"

namespace {

// A resting place on a floor of the first map at height floorY: the foot circles'
// centres lie within the 8 px above the floor's line, 26 px below the centre.
bool StandsOn(float x, float y, float floorY, float left, float right) {
  const float feet = y + 26.0f;
  return feet <= floorY && feet >= floorY - 8.0f && x >= left && x <= right;
}

struct Trace {
  bot::Playthrough file;
  int passes = 0;
  int outsideScreenPass = -1;
  bool onLeftLedge = false;   // 120..340 at y 280
  bool onLongShelf = false;   // 300..632 at y 354
  float endX = 0, endY = 0, endVx = 0, endVy = 0;
};

Trace g_trace;

void Hook(int pass, void*) {
  Trace& t = g_trace;
  if (pass > 0) {
    const float x = g_playerPos.x, y = g_playerPos.y;
    if (!(x >= 0.0f && x <= 639.0f && y >= 0.0f && y <= 479.0f) && t.outsideScreenPass < 0)
      t.outsideScreenPass = pass - 1;
    if (g_playerVel.y == 0.0f) {
      if (StandsOn(x, y, 280.0f, 120.0f, 340.0f)) t.onLeftLedge = true;
      if (StandsOn(x, y, 354.0f, 300.0f, 632.0f)) t.onLongShelf = true;
    }
  }
  if (pass >= static_cast<int>(t.file.passes.size())) {
    t.endX = g_playerPos.x;
    t.endY = g_playerPos.y;
    t.endVx = g_playerVel.x;
    t.endVy = g_playerVel.y;
    HeadlessRequestClose();
    return;
  }
  const uint8_t keys = t.file.passes[static_cast<size_t>(pass)];
  for (int b = 0; b < 8; ++b) HeadlessSetKey(bot::kKeyCodes[b], (keys & (1u << b)) != 0);
  t.passes = pass + 1;
}

TEST(PrototypePlaythrough, WalksAndJumpsAcrossTheFirstMapToTheFarLedge) {
  std::string error;
  ASSERT_TRUE(bot::ReadPlaythroughFile(std::string(VORLITH_SOURCE_DIR) + "/playthroughs/prototype.txt",
                                       &g_trace.file, &error))
      << error;
  ASSERT_EQ(g_trace.file.stage, 'P');
  HeadlessEnable();
  HeadlessSetFileRoot(VORLITH_SOURCE_DIR);
  HeadlessSetClock(g_trace.file.startClock);
  HeadlessSetClockStep(g_trace.file.stepMs);
  HeadlessSetPassHook(Hook, nullptr);
  char cmdLine[] = "";
  EXPECT_EQ(WinMain(nullptr, nullptr, cmdLine, 1), 0);

  EXPECT_EQ(g_trace.passes, static_cast<int>(g_trace.file.passes.size()));
  EXPECT_EQ(g_trace.outsideScreenPass, -1) << "the player left the screen after pass "
                                           << g_trace.outsideScreenPass;
  EXPECT_TRUE(g_trace.onLeftLedge) << "never stood on the ledge at y 280 on the left";
  EXPECT_TRUE(g_trace.onLongShelf) << "never stood on the shelf at y 354";
  // The far side: at rest on the ledge by the right wall (x 540 to 632, y 280).
  EXPECT_TRUE(StandsOn(g_trace.endX, g_trace.endY, 280.0f, 540.0f, 632.0f))
      << "ends at (" << g_trace.endX << ", " << g_trace.endY << ")";
  EXPECT_GE(g_trace.endX, 600.0f);
  EXPECT_EQ(g_trace.endVx, 0.0f);
  EXPECT_EQ(g_trace.endVy, 0.0f);
}

}  // namespace
