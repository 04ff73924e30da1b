// Drawing pictures frame after frame allocates nothing in the platform's own
// code once the first frames have sized its buffers. Counted through the global
// operator new of this test program (alloc_hooks.cpp).
#include "alloc_hooks.h"
#include "fixtures.h"

namespace {

class SteadyState : public HeadlessTest {};

TEST_F(SteadyState, DrawingPicturesAllocatesNothingPerFrame) {
  WriteBmp(dir_ + "/back.bmp", SolidPicture(640, 480, 0xFF203040u));
  WriteBmp(dir_ + "/sprite.bmp", SolidPicture(64, 64, 0xFFFF00FFu));
  const int back = LoadGraph("back.bmp");
  int frames[4];
  ASSERT_EQ(LoadDivGraph("sprite.bmp", 4, 2, 2, 32, 32, frames), 0);
  HeadlessSetClockStep(16);
  auto frame = [&](int n) {
    ProcessMessage();
    ClearDrawScreen();
    DrawGraph(0, 0, back, FALSE);
    for (int i = 0; i < 60; ++i) {
      DrawRotaGraph(20 + i * 10, 200, 1.0, 0.0, frames[i % 4], TRUE, i & 1);
      DrawRotaGraph(20 + i * 10, 300, 1.5, 0.0, frames[i % 4], TRUE, FALSE);
      DrawGraph(i * 10, 400, frames[(i + n) % 4], TRUE);
    }
    DrawLine(0, 0, 639, 479, GetColor(255, 255, 255), 1);
    DrawCircle(320, 240, 30, GetColor(255, 0, 0), FALSE);
    ScreenFlip();
  };
  for (int n = 0; n < 5; ++n) frame(n);
  g_counting = true;
  for (int n = 5; n < 100; ++n) frame(n);
  g_counting = false;
  EXPECT_EQ(g_allocations, 0);
  EXPECT_EQ(HeadlessLastFrameLog().size(), 1u + 1u + 180u + 2u + 1u);
}

}  // namespace
