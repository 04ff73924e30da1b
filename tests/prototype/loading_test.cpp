// The wall map loader and the start-up loading of the pictures and the map.
#include <string>

#include "proto_fixture.h"

namespace {

using WallMapLoading = ProtoTest;

// The file text is written as it stands, and the segments are expected in file order.
struct MapCase {
  const char* name;
  std::string file;
  std::vector<WallSegment> segments;  // x1, y1, x2, y2 as stored
};

// The four numbers carry over from line to line and start at 0, and a line replaces just those it
// can parse. So "5,6" after "1,2,3,4" gives 5,6,3,4. In "1 ,2,3,4" the blank before the comma
// stops parsing after the first number, which leaves 9,9,9 in place.
TEST_F(WallMapLoading, LinesBecomeSegments) {
  // "1,2,3,4" is 7 characters, padded to exactly 1022. That fills one read, so the line end is
  // left for the next read, which counts as an empty line and repeats the segment.
  const std::string line1022 = "1,2,3,4" + std::string(1022 - 7, ' ');
  const MapCase cases[] = {
      {"empty file", "", {}},
      {"one line without a line end", "10,400,630,400", {Seg(10, 400, 630, 400)}},
      {"floor and the same line right to left", "0,300,200,300\r\n200,300,0,300\r\n",
       {Seg(0, 300, 200, 300), Seg(200, 300, 0, 300)}},
      {"vertical both ways", "100,0,100,200\r\n100,200,100,0",
       {Seg(100, 0, 100, 200), Seg(100, 200, 100, 0)}},
      {"two numbers keep the rest", "1,2,3,4\r\n5,6\r\n", {Seg(1, 2, 3, 4), Seg(5, 6, 3, 4)}},
      {"empty line repeats", "1,2,3,4\r\n\r\n", {Seg(1, 2, 3, 4), Seg(1, 2, 3, 4)}},
      {"a word repeats", "1,2,3,4\r\nwall\r\n", {Seg(1, 2, 3, 4), Seg(1, 2, 3, 4)}},
      {"first line short: the rest is 0", "7,8\r\n", {Seg(7, 8, 0, 0)}},
      {"first line empty", "\r\n1,2,3,4", {Seg(0, 0, 0, 0), Seg(1, 2, 3, 4)}},
      {"blanks after commas and signs", " -1, 2,\t+3, -4\r\n", {Seg(-1, 2, 3, -4)}},
      {"blank before a comma", "9,9,9,9\r\n1 ,2,3,4\r\n", {Seg(9, 9, 9, 9), Seg(1, 9, 9, 9)}},
      {"word after the fourth number", "1,2,3,4 \x82\xa0wall\r\n", {Seg(1, 2, 3, 4)}},
      {"lone LF and CR end no line", "1,2,3,4\n5,6,7,8\r9,9\r\n", {Seg(1, 2, 3, 4)}},
      {"line of 1022 bytes gives two", line1022 + "\r\n", {Seg(1, 2, 3, 4), Seg(1, 2, 3, 4)}},
  };
  for (const MapCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Without a reset, walls from the case before could satisfy the checks of this one.
    ResetProtoGlobals();
    WriteFile(MediaPath("map.txt"), c.file);
    ASSERT_EQ(LoadWallSegments("media\\map.txt"), 0);
    // The loop below indexes by the expected size, so a wrong count has to end the test here.
    ASSERT_EQ(g_wallCount, static_cast<int>(c.segments.size()));
    for (size_t i = 0; i < c.segments.size(); ++i) {
      EXPECT_EQ(g_walls[i].x1, c.segments[i].x1) << i;
      EXPECT_EQ(g_walls[i].y1, c.segments[i].y1) << i;
      EXPECT_EQ(g_walls[i].x2, c.segments[i].x2) << i;
      EXPECT_EQ(g_walls[i].y2, c.segments[i].y2) << i;
      EXPECT_EQ(g_walls[i].angle, c.segments[i].angle) << i;
      EXPECT_EQ(g_walls[i].reserved0, 0.0f);
      EXPECT_EQ(g_walls[i].reserved1, 0.0f);
    }
    EXPECT_EQ(HeadlessGetCounters().openFiles, 0) << "the file is closed";
  }
}

// The angle follows the direction from the first point to the second, as atan2 gives it with y
// growing down. Swapping the ends of a floor turns 0 into pi, and a line going down the screen
// gets +pi/2.
TEST_F(WallMapLoading, AnglesOfTheMapLines) {
  WriteFile(MediaPath("map.txt"), "0,300,200,300\r\n200,300,0,300\r\n100,0,100,200\r\n100,200,100,0");
  ASSERT_EQ(LoadWallSegments("media\\map.txt"), 0);
  ASSERT_EQ(g_wallCount, 4);
  EXPECT_EQ(g_walls[0].angle, 0.0f);
  EXPECT_EQ(g_walls[1].angle, 3.1415927f);
  EXPECT_EQ(g_walls[2].angle, 1.5707964f);
  EXPECT_EQ(g_walls[3].angle, -1.5707964f);
}

// With no CR LF pair in the file, each read stops at 1022 bytes and yields one segment from its
// first numbers. The 300 lines make 2890 bytes, so reads of 1022, 1022 and 846 bytes give 3
// segments.
TEST_F(WallMapLoading, LfOnlyFileIsReadInPiecesOf1022Bytes) {
  std::string file;
  for (int i = 0; i < 300; ++i) file += std::to_string(i) + ",2,3,4\n";
  const size_t n = file.size();
  WriteFile(MediaPath("map.txt"), file);
  ASSERT_EQ(LoadWallSegments("media\\map.txt"), 0);
  // Adding 1021 before dividing rounds up, which counts the last, partly filled read.
  EXPECT_EQ(g_wallCount, static_cast<int>((n + 1021) / 1022));
  EXPECT_EQ(g_walls[0].x1, 0.0f);
}

TEST_F(WallMapLoading, SegmentsAfterThe128thAreDropped) {
  std::string file;
  for (int i = 0; i < 140; ++i) file += std::to_string(i) + ",1," + std::to_string(i + 1) + ",1\r\n";
  WriteFile(MediaPath("map.txt"), file);
  // A value the file never contains, so the check for 127 below proves that the last slot was
  // really written.
  g_walls[127].x1 = -5;
  ASSERT_EQ(LoadWallSegments("media\\map.txt"), 0);
  EXPECT_EQ(g_wallCount, kMaxWallSegments);
  EXPECT_EQ(g_walls[0].x1, 0.0f);
  EXPECT_EQ(g_walls[127].x1, 127.0f);
  EXPECT_EQ(g_walls[127].x2, 128.0f);
  EXPECT_EQ(HeadlessGetCounters().openFiles, 0) << "read to the end and closed";
}

// The second map has one line, so it overwrites index 0 and sets the count to 1. Code walking the
// table must stop at g_wallCount, since older entries remain behind it.
TEST_F(WallMapLoading, SecondLoadStartsAtIndexZero) {
  WriteFile(MediaPath("a.txt"), "1,1,2,2\r\n3,3,4,4\r\n5,5,6,6\r\n");
  WriteFile(MediaPath("b.txt"), "7,7,8,8\r\n");
  ASSERT_EQ(LoadWallSegments("media\\a.txt"), 0);
  ASSERT_EQ(LoadWallSegments("media\\b.txt"), 0);
  EXPECT_EQ(g_wallCount, 1);
  EXPECT_EQ(g_walls[0].x1, 7.0f);
  EXPECT_EQ(g_walls[1].x1, 3.0f) << "entries behind the count stay";
}

// A failed open returns -1 before the count or the segments are touched, so the walls set here
// survive.
TEST_F(WallMapLoading, MissingFileLeavesTheTable) {
  SetWalls({Seg(1, 2, 3, 4), Seg(5, 6, 7, 8)});
  EXPECT_EQ(LoadWallSegments("media\\nothere.txt"), -1);
  EXPECT_EQ(g_wallCount, 2);
  EXPECT_EQ(g_walls[1].x1, 5.0f);
}

using StartUpLoading = ProtoTest;

TEST_F(StartUpLoading, LoadsThePicturesAndTheMapOnce) {
  WriteMedia("0,430,640,430\r\n300,200,300,430\r\n");
  ASSERT_EQ(LoadAssets(), 1);
  // The player picture appears once although it fills many frame slots, and the order of the list
  // is part of the check.
  const std::vector<std::string> expected = {"media\\player01.bmp", "media\\back01.png",
                                             "media\\wall01.bmp"};
  EXPECT_EQ(HeadlessLoadLog(), expected);
  // Pictures are not counted as file opens here; the single one is the map.
  EXPECT_EQ(HeadlessGetCounters().fileOpens, 1);
  EXPECT_EQ(g_wallCount, 2);
  int w = 0;
  int h = 0;
  for (int i = 0; i < kPlayerFrameCount; ++i) {
    ASSERT_TRUE(HeadlessGraphSize(g_playerFrames[i], &w, &h)) << i;
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 64);
  }
  // Equal sizes alone would also pass if one handle filled every slot.
  EXPECT_NE(g_playerFrames[0], g_playerFrames[10]);
  EXPECT_TRUE(HeadlessGraphSize(g_backgroundImage, &w, &h));
  EXPECT_EQ(w, 640);
  EXPECT_TRUE(HeadlessGraphSize(g_wallImage, &w, &h));
}

// An empty map is a success with no walls, unlike a missing one, for which the loader returns -1.
TEST_F(StartUpLoading, EmptyMapLoads) {
  WriteMedia("");
  EXPECT_EQ(LoadAssets(), 1);
  EXPECT_EQ(g_wallCount, 0);
}

}  // namespace
