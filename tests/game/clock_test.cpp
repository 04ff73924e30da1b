// The masked clock helpers and the frame-time rule.
#include <climits>
#include <cmath>

#include "tests/game/support.h"

namespace {

TEST(MaskedClock, SumsAndDifferencesAcrossTheWrap) {
  struct Case {
    int a, b, diff, elapsed;
  };
  const Case cases[] = {
      {1000, 1000, 0, 0},
      {1001, 1000, 1, 1},
      {1000, 1001, -1, 0x7fffffff},
      {5, 0x7ffffffe, 7, 7},           // a just after the wrap, b just before
      {0x7ffffffe, 5, -7, 0x7ffffff9},
      {0x3fffffff, 0, 0x3fffffff, 0x3fffffff},  // the farthest true distance
      {0x40000000, 0, -0x40000000, 0x40000000},  // beyond it the sign turns
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClockDiff(c.a, c.b), c.diff) << c.a << " - " << c.b;
    EXPECT_EQ(ClockElapsed(c.a, c.b), c.elapsed) << c.a << " - " << c.b;
  }
  EXPECT_EQ(MaskedAdd(1000, 7000), 8000);
  EXPECT_EQ(MaskedAdd(0x7fffffff - 100, 7000), 6899);
  EXPECT_EQ(MaskedAdd(100, -12620), 0x7fffffff - 12519);
  EXPECT_EQ(MaskedAdd(0x7fffffff, 1), 0);
}

TEST(MaskedClock, EnemyTimer) {
  struct Case {
    int now, next;
    bool fires;
  };
  const Case cases[] = {
      {0, 0, false},                 // never fired, but the clock reads 0
      {1, 0, true},                  // never fired
      {0x50000000, 0, true},         // never fired, machine up for weeks
      {1000, 1000, false},           // deadline equal to now
      {1001, 1000, true},
      {999, 1000, false},
      {MaskedAdd(0x7fffff00, 3000), MaskedAdd(0x7fffff00, 3000), false},
      {MaskedAdd(0x7fffff00, 3001), MaskedAdd(0x7fffff00, 3000), true},  // after the wrap
      {0x7fffff00, MaskedAdd(0x7fffff00, 3000), false},                  // before the wrap
      {5000, MaskedAdd(5000, -12620), true},                             // rapid fire
  };
  for (const Case& c : cases) EXPECT_EQ(EnemyMayFire(c.now, c.next), c.fires) << c.now << " " << c.next;
}

TEST(MaskedClock, ToPixelTruncatesTowardZeroAndHoldsTheEnds) {
  EXPECT_EQ(ToPixel(40.9f), 40);
  EXPECT_EQ(ToPixel(-0.5f), 0);
  EXPECT_EQ(ToPixel(-63.99f), -63);
  EXPECT_EQ(ToPixel(10000000.0f), 10000000);
  EXPECT_EQ(ToPixel(1e10f), INT_MAX);
  EXPECT_EQ(ToPixel(-1e10f), INT_MIN);
  EXPECT_EQ(ToPixel(std::nanf("")), 0);
}

class FrameTime : public GameFixture {};

TEST_F(FrameTime, ElapsedMillisecondsToCappedSeconds) {
  struct Case {
    int32_t last, now;
    float expected;
  };
  const Case cases[] = {
      {1000, 1050, 0.03f},
      {1000, 1030, 0.03f},
      {1000, 1020, 0.02f},
      {1000, 1017, 0.017f},
      {1000, 1000, 0.0f},
      {1000, 1001, 0.001f},
      // The masked clock wraps from 2147483647 to 0: 20 ms forward.
      {0x7ffffff0, static_cast<int32_t>(0x80000004u), 0.02f},
      // The platform's own count wraps after 2^32 ms.
      {0x7ffffff0, 4, 0.02f},
      // A clock that seems to run back is far forward on the masked clock.
      {1000, 990, 0.03f},
  };
  for (const Case& c : cases) {
    g_lastClock = c.last;
    HeadlessSetClock(c.now);
    UpdateFrameTime();
    EXPECT_EQ(g_frameTime, c.expected) << c.last << " -> " << c.now;
    EXPECT_EQ(g_lastClock, static_cast<int>(static_cast<uint32_t>(c.now) & 0x7fffffffu));
  }
}

// The loop's frame time: 0.017 in the first pass, then the time of the pass
// before. The hook of pass n sees the time measured at the end of pass n - 1 and
// sets the length of pass n.
struct LoopScript {
  std::vector<int> passMs;
  std::vector<float> seen;
};

void LoopHook(int pass, void* user) {
  auto* s = static_cast<LoopScript*>(user);
  s->seen.push_back(g_frameTime);
  if (pass < static_cast<int>(s->passMs.size()))
    HeadlessAdvanceClock(s->passMs[static_cast<size_t>(pass)]);
  else
    HeadlessRequestClose();
}

TEST(FrameLoop, FirstPassUsesTheInitialFrameTime) {
  ResetGameGlobals();
  std::string root = MakeMediaFixture();
  HeadlessEnable();
  HeadlessSetFileRoot(root);
  HeadlessSetClock(123456);
  LoopScript script{{50, 30, 20, 0, 17}, {}};
  HeadlessSetPassHook(LoopHook, &script);
  char cmd[] = "";
  EXPECT_EQ(WinMain(nullptr, nullptr, cmd, 1), 0);
  ASSERT_GE(script.seen.size(), 6u);
  EXPECT_EQ(script.seen[0], 0.017f);
  EXPECT_EQ(script.seen[1], 0.03f);
  EXPECT_EQ(script.seen[2], 0.03f);
  EXPECT_EQ(script.seen[3], 0.02f);
  EXPECT_EQ(script.seen[4], 0.0f);
  EXPECT_EQ(script.seen[5], 0.017f);
  RemoveFixture(root);
}

}  // namespace
