// The committed pictures and the icon are exactly what the generator makes from
// the art sources and the maps: regenerating gives the same bytes.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "stage_maps.h"

namespace {

// Names relative to both the source root and the output folder. The set must equal what the
// generator writes, so a picture added to the generator needs an entry here.
const char* const kGenerated[] = {
    "media/title09.bmp",  "media/player01.bmp", "media/weapon02.bmp", "media/enemy0702-22.bmp",
    "media/clash01.bmp",  "media/hit01.bmp",    "media/hit03.bmp",    "media/life2.bmp",
    "media/back100.png",  "media/wall06.bmp",   "media/wall10.PNG",   "media/wall11.PNG",
    "media/wall500.PNG",  "media/enemy10.bmp",  "media/enemy0705.bmp", "media/back01.png",
    "media/wall01.bmp",   "resources/icon102.ico",
};

// Owns a fresh folder for the length of a scope. An empty path means that it could not be made.
struct TempFolder {
  std::string path;
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorlith-media-XXXXXX").string();
    // mkdtemp replaces the six X in place, so it needs the string's own writable buffer.
    if (mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor, which
    // would end the test program.
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
};

TEST(Regenerate, GivesTheCommittedBytes) {
  TempFolder out;
  ASSERT_FALSE(out.path.empty());
  std::string command = std::string("'") + MEDIAGEN_PATH + "' '" + out.path + "' '" + VORLITH_SOURCE_DIR + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  std::set<std::string> written;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(out.path))
    if (entry.is_regular_file()) written.insert(std::filesystem::relative(entry.path(), out.path).string());
  std::set<std::string> expected(std::begin(kGenerated), std::end(kGenerated));
  EXPECT_EQ(written, expected);

  for (const char* name : kGenerated) {
    SCOPED_TRACE(name);
    std::string fresh = ReadFileBytes(out.path + "/" + name);
    std::string committed = ReadFileBytes(std::string(VORLITH_SOURCE_DIR) + "/" + name);
    // ReadFileBytes gives an empty string for a file it cannot open, so two missing files would
    // otherwise compare equal.
    ASSERT_FALSE(fresh.empty());
    EXPECT_EQ(fresh.size(), committed.size());
    // Comparing inside EXPECT_TRUE keeps the raw picture bytes out of the failure message.
    EXPECT_TRUE(fresh == committed) << "out of date: rebuild with the regenerate_media target and commit";
  }
}

TEST(Regenerate, WallPicturesFollowTheMapFiles) {
  // A changed map gives a changed wall picture: the picture is drawn from the
  // map, not kept apart from it.
  TempFolder src;
  ASSERT_FALSE(src.path.empty());
  std::filesystem::create_directories(src.path + "/tools/mediagen");
  std::filesystem::copy(std::string(VORLITH_SOURCE_DIR) + "/tools/mediagen/art", src.path + "/tools/mediagen/art",
                        std::filesystem::copy_options::recursive);
  std::filesystem::create_directories(src.path + "/media");
  for (const char* map : {"firstmap.txt", "fourthmap.txt", "fifthmap.txt", "sixthmap.txt"})
    std::filesystem::copy_file(std::string(VORLITH_SOURCE_DIR) + "/media/" + map, src.path + "/media/" + map);
  FILE* f = std::fopen((src.path + "/media/fifthmap.txt").c_str(), "ab");
  ASSERT_NE(f, nullptr);
  // The map already ends in CR LF, so the appended text is a line of its own and adds a floor from
  // x 300 to 400 at y 440.
  std::fputs("300,440,400,440\r\n", f);
  std::fclose(f);

  TempFolder out;
  std::string command = std::string("'") + MEDIAGEN_PATH + "' '" + out.path + "' '" + src.path + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  // Only the fifth map was changed: wall11 must differ, while wall10, drawn from the untouched
  // fourth map, must still match byte for byte.
  EXPECT_FALSE(ReadFileBytes(out.path + "/media/wall11.PNG") ==
               ReadFileBytes(std::string(VORLITH_SOURCE_DIR) + "/media/wall11.PNG"));
  EXPECT_TRUE(ReadFileBytes(out.path + "/media/wall10.PNG") ==
              ReadFileBytes(std::string(VORLITH_SOURCE_DIR) + "/media/wall10.PNG"));
}

}  // namespace
