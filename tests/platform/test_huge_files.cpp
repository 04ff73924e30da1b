// Huge files in place of a picture or a map are refused by their size before
// they are read, and an allocation that fails while loading is a failed load,
// never an exception out of the platform.
#include <cstdint>
#include <filesystem>

#include "alloc_hooks.h"
#include "fixtures.h"

namespace {

constexpr uint64_t kMiB = uint64_t{1} << 20;
constexpr uint64_t kGiB = uint64_t{1} << 30;
// The caps that platform.h promises.
constexpr uint64_t kPictureCap = 64 * kMiB + 64 * 1024;
constexpr uint64_t kTextCap = 16 * kMiB;

class HugeFiles : public HeadlessTest {
 protected:
  void TearDown() override {
    g_failAllocationsAbove = SIZE_MAX;
    HeadlessTest::TearDown();
  }
  // A 1 by 1 picture and a one-line map, each grown with zeros to size bytes
  // (sparse files: they take no room on the disk).
  void WriteFiles(uint64_t pictureSize, uint64_t mapSize) {
    WriteBmp(dir_ + "/wall.bmp", SolidPicture(1, 1, 0xFF00FF00u));
    std::filesystem::resize_file(dir_ + "/wall.bmp", pictureSize);
    WriteBytes(dir_ + "/map.txt", "0,400,640,400\r\n");
    std::filesystem::resize_file(dir_ + "/map.txt", mapSize);
  }
};

TEST_F(HugeFiles, PictureOrMapOfGigabytesIsRefusedUnread) {
  for (uint64_t size : {kPictureCap + 1, 4 * kGiB, 6 * kGiB}) {
    SCOPED_TRACE(size);
    WriteFiles(size, size);
    // As under a memory limit: no allocation of more than 256 MB can succeed.
    g_failAllocationsAbove = 256 * kMiB;
    g_largestAllocation = 0;
    EXPECT_EQ(LoadGraph("wall.bmp"), -1);
    int frames[1] = {-5};
    EXPECT_EQ(LoadDivGraph("wall.bmp", 1, 1, 1, 1, 1, frames), -1);
    EXPECT_EQ(frames[0], -5);
    EXPECT_EQ(FileRead_open("map.txt"), 0);
    g_failAllocationsAbove = SIZE_MAX;
    // Refused by the size alone: nothing near the file's size was asked for.
    EXPECT_LT(g_largestAllocation, kMiB);
  }
  WriteFiles(1024, kTextCap + 1);
  EXPECT_EQ(FileRead_open("map.txt"), 0);
  EXPECT_EQ(HeadlessGetCounters().openFiles, 0);
}

TEST_F(HugeFiles, FilesAtTheCapStillLoad) {
  WriteFiles(kPictureCap, kTextCap);
  int w = 0, h = 0;
  EXPECT_TRUE(HeadlessGraphSize(LoadGraph("wall.bmp"), &w, &h));
  EXPECT_EQ(w * h, 1);
  const int file = FileRead_open("map.txt");
  ASSERT_NE(file, 0);
  char line[1023];
  EXPECT_EQ(FileRead_gets(line, sizeof line, file), 13);
  EXPECT_STREQ(line, "0,400,640,400");
  FileRead_close(file);
}

TEST_F(HugeFiles, AllocationThatFailsWhileLoadingIsAFailedLoad) {
  WriteBmp(dir_ + "/player.bmp", SolidPicture(128, 64, 0xFF4080C0u));  // 24 KB
  TestPicture noise = SolidPicture(128, 64, 0);
  uint32_t seed = 1;
  for (uint32_t& p : noise.argb) p = 0xFF000000u | ((seed = seed * 1103515245u + 12345u) >> 8);
  WritePng(dir_ + "/back.png", noise, false);  // some 24 KB: noise does not compress
  std::string map;
  while (map.size() < 20000) map += "0,400,640,400\r\n";
  WriteBytes(dir_ + "/map.txt", map);
  int frames[8192];
  frames[0] = -5;
  struct Case {
    const char* what;
    std::size_t failAbove;
  };
  // Smaller than the file's bytes; then room for the bytes but not for 8192 handles.
  for (const Case c : {Case{"file bytes", 4096}, Case{"handles", 64 * 1024}}) {
    SCOPED_TRACE(c.what);
    g_failAllocationsAbove = c.failAbove;
    if (c.failAbove < 24 * 1024) {
      EXPECT_EQ(LoadGraph("player.bmp"), -1);
      EXPECT_EQ(LoadGraph("back.png"), -1);
      EXPECT_EQ(FileRead_open("map.txt"), 0);
    }
    EXPECT_EQ(LoadDivGraph("player.bmp", 8192, 128, 64, 1, 1, frames), -1);
    EXPECT_EQ(frames[0], -5);  // no handle written
    g_failAllocationsAbove = SIZE_MAX;
    EXPECT_EQ(HeadlessGetCounters().liveGraphs, 0);
    EXPECT_EQ(HeadlessGetCounters().openFiles, 0);
  }
  // Nothing was left half made: with memory again, the same loads succeed.
  EXPECT_GE(LoadGraph("player.bmp"), 1);
  EXPECT_GE(LoadGraph("back.png"), 1);
  EXPECT_EQ(LoadDivGraph("player.bmp", 8192, 128, 64, 1, 1, frames), 0);
  const int file = FileRead_open("map.txt");
  EXPECT_NE(file, 0);
  FileRead_close(file);
}

// Texts and captions whose strings cannot have their memory fail like any
// other call, and leave the caches as they were.
TEST_F(HugeFiles, TextThatCannotHaveItsMemoryFailsWithoutAnException) {
  const std::string huge(2 * kMiB, 'A');
  const int width = GetDrawStringWidth("PUSH Z KEY", 10);
  ASSERT_GT(width, 0);
  g_failAllocationsAbove = kMiB;
  EXPECT_EQ(GetDrawStringWidth(huge.c_str(), static_cast<int>(huge.size())), -1);
  EXPECT_EQ(DrawString(0, 0, huge.c_str(), GetColor(255, 255, 255)), -1);
  EXPECT_EQ(SetMainWindowText(huge.c_str()), -1);
  g_failAllocationsAbove = SIZE_MAX;
  EXPECT_EQ(GetDrawStringWidth("PUSH Z KEY", 10), width);
  EXPECT_EQ(DrawString(0, 0, "PUSH Z KEY", GetColor(255, 255, 255)), 0);
}

// Where no display can be reached the box's text goes to stderr, also when no
// allocation of C++ can succeed.
[[noreturn]] void BoxOfALongTextWithoutMemory() {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  const std::string text = std::string(3000, 'x') + "END";
  g_failAllocationsAbove = 64;
  const int box = MessageBoxA(nullptr, text.c_str(), "caption", MB_OK);
  g_failAllocationsAbove = SIZE_MAX;
  std::exit(box == IDOK ? 0 : 1);
}

TEST(OutOfMemory, BoxOfALongTextStillReachesTheUser) {
  if (HeadlessActive()) GTEST_SKIP() << "needs a process of its own (ctest runs each test alone)";
  EXPECT_EXIT(BoxOfALongTextWithoutMemory(), testing::ExitedWithCode(0), "caption: x+END");
}

}  // namespace
