// Every picture loads through the platform with the loads the programs use and
// has the size the frame of play relies on; the wall pictures show their walls
// exactly where the map's segments are; the icon is a 16-colour icon resource.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "headless.h"
#include "platform.h"
#include "stage_maps.h"

namespace {

class Pictures : public ::testing::Test {
 protected:
  void SetUp() override {
    HeadlessEnable();
    HeadlessSetFileRoot(VORLITH_SOURCE_DIR);
    ASSERT_EQ(DxLib_Init(), 0);
    SetDrawScreen(DX_SCREEN_BACK);
  }
  void TearDown() override { DxLib_End(); }

  // Draws a picture centred at (cx, cy) with its transparent colour left out,
  // over a cleared screen.
  static void DrawAlone(int handle, int cx, int cy) {
    ClearDrawScreen();
    ASSERT_EQ(DrawRotaGraph(cx, cy, 1.0, 0.0, handle, TRUE, FALSE), 0);
  }
};

TEST_F(Pictures, LoadWholeWithTheirSizes) {
  struct Case {
    const char* path;
    int w, h;
  };
  const Case cases[] = {
      {"media\\title09.bmp", 560, 260},      {"media\\weapon02.bmp", 32, 12},   {"media\\enemy0702-22.bmp", 28, 28},
      {"media\\hit01.bmp", 32, 32},          {"media\\hit03.bmp", 64, 64},      {"media\\life2.bmp", 28, 28},
      {"media\\back100.png", 640, 480},      {"media\\back100.PNG", 640, 480},  {"media\\wall06.bmp", 640, 480},
      {"media\\wall10.PNG", 640, 480},       {"media\\wall11.PNG", 640, 480},   {"media\\wall500.PNG", 640, 480},
      {"media\\enemy10.bmp", 48, 56},        {"media\\enemy0705.bmp", 48, 56},  {"media\\back01.png", 640, 480},
      {"media\\wall01.bmp", 640, 480},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    int handle = LoadGraph(c.path, FALSE);
    ASSERT_NE(handle, -1);
    int w = 0, h = 0;
    ASSERT_TRUE(HeadlessGraphSize(handle, &w, &h));
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(h, c.h);
  }
  // Both spellings of the stage background reach the one picture.
  EXPECT_EQ(HeadlessGraphPath(LoadGraph("media\\back100.PNG", FALSE)),
            HeadlessGraphPath(LoadGraph("media\\back100.png", FALSE)));
}

TEST_F(Pictures, FrameStripsDivideAsThePartsLoadThem) {
  struct Case {
    const char* path;
    int count, w, h;
  };
  for (const Case& c : {Case{"media\\player01.bmp", 11, 64, 64}, Case{"media\\clash01.bmp", 3, 64, 106}}) {
    SCOPED_TRACE(c.path);
    std::vector<int> handles(c.count, -1);
    ASSERT_EQ(LoadDivGraph(c.path, c.count, c.count, 1, c.w, c.h, handles.data(), FALSE), 0);
    for (int handle : handles) {
      int w = 0, h = 0;
      ASSERT_TRUE(HeadlessGraphSize(handle, &w, &h));
      EXPECT_EQ(w, c.w);
      EXPECT_EQ(h, c.h);
    }
    // One more frame than the strip holds does not fit.
    std::vector<int> more(c.count + 1, -1);
    EXPECT_EQ(LoadDivGraph(c.path, c.count + 1, c.count + 1, 1, c.w, c.h, more.data(), FALSE), -1);
  }
}

// The lowest row of a drawn picture that is not the cleared black, -1 for none.
int LowestDrawnRow(int x0, int y0, int x1, int y1) {
  for (int y = y1; y >= y0; --y)
    for (int x = x0; x <= x1; ++x)
      if (HeadlessPixel(x, y) != 0) return y;
  return -1;
}

TEST_F(Pictures, PlayerStandsOnTheFloorLineAndGhostFloats) {
  // Drawn centred at (100, 100), a standing or walking player's boots end
  // 26 to 30 px below the centre: on the line that its foot circles rest on.
  int frames[11];
  ASSERT_EQ(LoadDivGraph("media\\player01.bmp", 11, 11, 1, 64, 64, frames, FALSE), 0);
  for (int i : {0, 2, 3, 4, 5, 6, 7}) {
    SCOPED_TRACE(i);
    DrawAlone(frames[i], 100, 100);
    EXPECT_EQ(HeadlessPixel(68, 68), 0u) << "the frame's corner is transparent";
    int lowest = LowestDrawnRow(68, 68, 131, 131);
    EXPECT_GE(lowest, 100 + 26);
    EXPECT_LE(lowest, 100 + 30);
  }
  // The walk cycle really moves: no two neighbouring walk frames are alike.
  auto Snapshot = [&](int handle) {
    DrawAlone(handle, 100, 100);
    std::vector<uint32_t> px;
    for (int y = 68; y < 132; ++y)
      for (int x = 68; x < 132; ++x) px.push_back(HeadlessPixel(x, y));
    return px;
  };
  for (int i = 2; i <= 7; ++i) EXPECT_NE(Snapshot(frames[i]), Snapshot(frames[i == 7 ? 2 : i + 1])) << i;
  EXPECT_NE(Snapshot(frames[8]), Snapshot(frames[9]));
  EXPECT_NE(Snapshot(frames[10]), Snapshot(frames[0]));
}

TEST_F(Pictures, EnemiesStandOnALedgeFortyPixelsBelowTheirBody) {
  // The game draws an enemy centred 15 px below its body centre.
  for (const char* path : {"media\\enemy10.bmp", "media\\enemy0705.bmp"}) {
    SCOPED_TRACE(path);
    int handle = LoadGraph(path, FALSE);
    ASSERT_NE(handle, -1);
    const int x = 200, y = 200;
    DrawAlone(handle, x, y + 15);
    int lowest = LowestDrawnRow(x - 24, y - 13, x + 23, y + 42);
    EXPECT_GE(lowest, y + 38);
    EXPECT_LE(lowest, y + 41);
    EXPECT_NE(HeadlessPixel(x, y), 0u) << "the body centre is part of the picture";
    EXPECT_EQ(HeadlessPixel(x - 24, y - 13), 0u) << "the corner is transparent";
  }
}

TEST_F(Pictures, OpaquePicturesHoldNoTransparentColour) {
  // The life icon and the backgrounds are drawn without transparency.
  for (const char* path : {"media\\life2.bmp", "media\\back100.png", "media\\back01.png"}) {
    SCOPED_TRACE(path);
    int handle = LoadGraph(path, FALSE);
    int w = 0, h = 0;
    ASSERT_TRUE(HeadlessGraphSize(handle, &w, &h));
    ClearDrawScreen();
    ASSERT_EQ(DrawGraph(0, 0, handle, FALSE), 0);
    int magenta = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) magenta += HeadlessPixel(x, y) == 0xFF00FFu;
    EXPECT_EQ(magenta, 0);
  }
}

// Distance from the pixel centre (x + 0.5, y + 0.5) to a segment.
double DistanceToSegment(const Segment& s, int x, int y) {
  double dx = s.x2 - s.x1, dy = s.y2 - s.y1, px = x + 0.5 - s.x1, py = y + 0.5 - s.y1;
  double t = (px * dx + py * dy) / (dx * dx + dy * dy);
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  double ex = px - t * dx, ey = py - t * dy;
  return std::sqrt(ex * ex + ey * ey);
}

TEST_F(Pictures, WallPicturesShowTheSegmentsOfTheirMaps) {
  // Drawn as the game draws them (centred at (320, 240), transparent), each
  // wall picture covers every segment of its map and nothing more than 8 px
  // from one.
  struct Case {
    const char* map;
    const char* picture;
  };
  const Case cases[] = {{"firstmap.txt", "media\\wall06.bmp"},
                        {"firstmap.txt", "media\\wall01.bmp"},
                        {"fourthmap.txt", "media\\wall10.PNG"},
                        {"fifthmap.txt", "media\\wall11.PNG"},
                        {"sixthmap.txt", "media\\wall500.PNG"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    std::vector<Segment> segs = ParseMap(ReadFileBytes(std::string(VORLITH_SOURCE_DIR) + "/media/" + c.map));
    int handle = LoadGraph(c.picture, FALSE);
    ASSERT_NE(handle, -1);
    DrawAlone(handle, 320, 240);
    int strays = 0, gaps = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        double nearest = 1e9;
        for (const Segment& s : segs) nearest = std::min(nearest, DistanceToSegment(s, x, y));
        bool drawn = HeadlessPixel(x, y) != 0;
        if (nearest > 8.0 && drawn) ++strays;
        if (nearest < 0.75 && !drawn) ++gaps;
      }
    EXPECT_EQ(strays, 0) << "wall drawn where the map has none";
    EXPECT_EQ(gaps, 0) << "segment of the map not drawn";
  }
}

TEST_F(Pictures, WallsAndFloorsLookDifferent) {
  // The first map's left wall (x 6, above its first ledge) and its ground (y 430),
  // sampled on their lines.
  int handle = LoadGraph("media\\wall06.bmp", FALSE);
  DrawAlone(handle, 320, 240);
  std::set<uint32_t> wall, floor;
  for (int y = 20; y < 80; ++y) wall.insert(HeadlessPixel(6, y));
  for (int x = 100; x < 300; ++x) floor.insert(HeadlessPixel(x, 430));
  for (uint32_t c : wall) EXPECT_EQ(floor.count(c), 0u) << std::hex << c;
}

TEST(Icon, IsASixteenColourResourceWithTwoSizes) {
  std::string bytes = ReadFileBytes(std::string(VORLITH_SOURCE_DIR) + "/resources/icon102.ico");
  ASSERT_GE(bytes.size(), 6u + 2 * 16);
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  EXPECT_EQ(b[2] | (b[3] << 8), 1);   // icon
  ASSERT_EQ(b[4] | (b[5] << 8), 2);   // two entries
  for (int i = 0; i < 2; ++i) {
    const unsigned char* e = b + 6 + 16 * i;
    EXPECT_EQ(e[0], i == 0 ? 16 : 32);
    EXPECT_EQ(e[1], i == 0 ? 16 : 32);
    EXPECT_EQ(e[2], 16);                 // colours
    EXPECT_EQ(e[6] | (e[7] << 8), 4);    // bits per pixel
  }

  HeadlessEnable();
  ASSERT_EQ(RegisterIconResource(777, b, bytes.size()), 0);
  EXPECT_EQ(SetWindowIconID(777), 0);
  ASSERT_EQ(DxLib_Init(), 0);
  int w = 0, h = 0;
  std::vector<uint32_t> argb;
  ASSERT_TRUE(HeadlessWindowIcon(&w, &h, &argb));
  EXPECT_EQ(w, 32);
  EXPECT_EQ(h, 32);
  ASSERT_EQ(argb.size(), 32u * 32u);
  EXPECT_EQ(argb[0] >> 24, 0u) << "the corner is left out by the mask";
  EXPECT_EQ(argb[16 * 32 + 16] >> 24, 0xFFu) << "the helmet is opaque";
  DxLib_End();
}

}  // namespace
