// The wall map loader, fed from map files written into a temp folder.
#include <string>
#include <vector>

#include "tests/game/support.h"

namespace {

class WallMap : public GameFixture {
 protected:
  // Writes the map and loads it as a stage does.
  void Load(const std::string& bytes) {
    WriteFixtureFile(root_, "media/test.txt", bytes);
    int h = FileRead_open("media\\test.txt", FALSE);
    // A failed ASSERT only returns from Load: the test body goes on and checks whatever the table
    // held before.
    ASSERT_NE(h, 0);
    EXPECT_EQ(LoadWallSegments(h), 0);
    EXPECT_EQ(HeadlessGetCounters().openFiles, 0) << "the loader closes the file";
  }
};

struct Seg {
  float x1, y1, x2, y2;
};

void ExpectSegments(const std::vector<Seg>& want) {
  ASSERT_EQ(g_wallCount, static_cast<int>(want.size()));
  for (size_t i = 0; i < want.size(); ++i) {
    const WallSegment& w = g_walls[i];
    EXPECT_EQ(w.x1, want[i].x1) << "segment " << i;
    EXPECT_EQ(w.y1, want[i].y1) << "segment " << i;
    EXPECT_EQ(w.x2, want[i].x2) << "segment " << i;
    EXPECT_EQ(w.y2, want[i].y2) << "segment " << i;
    EXPECT_EQ(w.reserved0, 0.0f);
    EXPECT_EQ(w.reserved1, 0.0f);
  }
}

TEST_F(WallMap, LinesAndTheirCarriedOverNumbers) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<Seg> segments;
  };
  // The text is 7 bytes, so 1015 blanks fill the line to exactly 1022. The piece is full before
  // the CR LF, which is then read as an empty line and repeats 1,2,3,4: two lines give three
  // segments.
  const std::string pad1022 = "1,2,3,4" + std::string(1022 - 7, ' ');
  const std::vector<Case> cases = {
      {"empty file", "", {}},
      {"one line without a line end", "10,400,630,400", {{10, 400, 630, 400}}},
      {"CR LF at the end adds nothing", "10,400,630,400\r\n", {{10, 400, 630, 400}}},
      {"two numbers take the others from the line before", "1,2,3,4\r\n5,6",
       {{1, 2, 3, 4}, {5, 6, 3, 4}}},
      {"an empty line repeats the segment before", "1,2,3,4\r\n\r\n", {{1, 2, 3, 4}, {1, 2, 3, 4}}},
      {"a word repeats the segment before", "1,2,3,4\r\nwall\r\n", {{1, 2, 3, 4}, {1, 2, 3, 4}}},
      {"blanks after the commas", "1, 2,\t3,  4", {{1, 2, 3, 4}}},
      {"a blank before a comma ends the numbers", "1,2,3,4\r\n7 ,8,9,10", {{1, 2, 3, 4}, {7, 2, 3, 4}}},
      {"a word after the fourth number is ignored", "1,2,3,4 end \x82\xa0", {{1, 2, 3, 4}}},
      {"signs and leading blanks", "  -5,+6,-7,8", {{-5, 6, -7, 8}}},
      {"the first line's missing numbers are 0", "5,6\r\n", {{5, 6, 0, 0}}},
      {"a lone LF or CR does not end a line", "1,2,3,4\n5,6,7,8\r9,9,9,9", {{1, 2, 3, 4}}},
      {"a line of 1022 bytes gives itself and an empty piece", pad1022 + "\r\n5,6,7,8",
       {{1, 2, 3, 4}, {1, 2, 3, 4}, {5, 6, 7, 8}}},
  };
  // The cases share one fixture, so a load meets the table left by the case before. Entry 0 holds
  // -5,6,-7,8 when "5,6" is loaded, and the expected 5,6,0,0 shows that nothing carries over
  // between files.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(c.bytes);
    ExpectSegments(c.segments);
  }
}

TEST_F(WallMap, AnglesAndTheWallOrFloorRule) {
  // The expected angles are those of atan2(y2 - y1, x2 - x1). The limit lies at 70 degrees, up or
  // down: 274 over 100 is 69.95 degrees and 275 over 100 is 70.02. The second segment is level but
  // runs right to left, so its angle of pi counts as steep.
  Load("0,300,200,300\r\n200,300,0,300\r\n100,0,100,200\r\n100,200,100,0\r\n"
       "0,0,100,274\r\n0,0,100,275\r\n0,0,100,-274\r\n0,0,100,-275\r\n");
  ASSERT_EQ(g_wallCount, 8);
  EXPECT_EQ(g_walls[0].angle, 0.0f);
  EXPECT_EQ(g_walls[1].angle, 3.1415927f);
  EXPECT_EQ(g_walls[2].angle, 1.5707964f);
  EXPECT_EQ(g_walls[3].angle, -1.5707964f);
  const bool steep[] = {false, true, true, true, false, true, false, true};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(IsSteep(g_walls[i].angle), steep[i]) << "segment " << i;
}

TEST_F(WallMap, LinesEndedByLfAloneArriveInPiecesOf1022Bytes) {
  std::string bytes;
  for (int i = 0; i < 300; ++i) bytes += "1,2,3,4\n";  // 2400 bytes
  Load(bytes);
  ASSERT_EQ(g_wallCount, 3);  // ceil(2400 / 1022)
  // The second piece starts at byte 1022, on the "4" of a line: it gives x1 alone.
  EXPECT_EQ(g_walls[1].x1, 4.0f);
  // The line feed after that "4" ends the numbers, so y1 keeps the 2 of the first piece.
  EXPECT_EQ(g_walls[1].y1, 2.0f);
}

TEST_F(WallMap, TheTableHolds128AndTheRestIsReadButNotStored) {
  std::string bytes;
  for (int i = 0; i < 131; ++i) bytes += std::to_string(i) + ",1,2,3\r\n";
  Load(bytes);
  EXPECT_EQ(g_wallCount, 128);
  EXPECT_EQ(g_walls[127].x1, 127.0f);
}

TEST_F(WallMap, ASecondLoadStartsAtIndexZeroAndLeavesOlderEntriesBehindItsCount) {
  Load("1,1,1,1\r\n2,2,2,2\r\n3,3,3,3\r\n");
  Load("9,9,9,9\r\n");
  EXPECT_EQ(g_wallCount, 1);
  EXPECT_EQ(g_walls[0].x1, 9.0f);
  // Entry 2 is left from the first load, so code that walks the table must stop at g_wallCount.
  EXPECT_EQ(g_walls[2].x1, 3.0f);
}

}  // namespace
