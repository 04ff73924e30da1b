// The headless records (load log, counters) are the tests' own: a program that
// never enters the headless mode leaves them empty, however much it loads.
#include <cstdio>

#include "fixtures.h"

namespace {

TEST(Records, ProgramOutsideTheHeadlessModeKeepsNone) {
  const std::string dir = MakeTempFolder();
  WriteBmp(dir + "/pic.bmp", SolidPicture(2, 1, 0xFF102030u));
  WriteBytes(dir + "/map.txt", "1,2,3,4\r\n");
  // The probe runs SDL for real, whose system libraries (device and driver
  // modules loaded at run time) leak at exit in the sanitizer build; leaks are
  // not what it checks.
  const std::string command = "ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:detect_leaks=0\" " + std::string(RECORDS_PROBE) + " " +
                              dir + " 2>/dev/null";
  std::FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buf[256];
  while (std::fgets(buf, sizeof buf, pipe) != nullptr) out += buf;
  EXPECT_EQ(pclose(pipe), 0);
  RemoveFolder(dir);
  // The offscreen driver, asked for by name, opens the platform for real.
  EXPECT_NE(out.find("init 0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("records 0 0 0 0 0 0 0 0 0 0 0 []\n"), std::string::npos) << out;
  EXPECT_NE(out.find("after end 0 []\n"), std::string::npos) << out;
}

}  // namespace
