// The line reader (FileRead_*) and the mapping of the programs' paths.
#include <unistd.h>

#include <filesystem>

#include "fixtures.h"

namespace {

// One file and the pieces it must be read in. The size is the buffer size given to FileRead_gets,
// so a piece holds at most size - 1 bytes before its NUL, and the expected pieces carry no CR LF.
struct LineCase {
  const char* name;
  std::string content;
  int size;
  std::vector<std::string> lines;
};

// Reads the whole file the way the map loaders do: gets while not eof.
std::vector<std::string> ReadPieces(int handle, int size) {
  std::vector<std::string> pieces;
  // The filling shows on the first read whether the NUL was really written, since fresh zeros
  // would hide its absence. The spare bytes keep a small overrun inside the vector.
  std::vector<char> buf(static_cast<size_t>(size) + 8, 'Z');
  // The guard turns a reader that never reaches the end into a failed comparison instead of a
  // hang. An eof of -1 for a bad handle ends the loop too.
  for (int guard = 0; guard < 100000 && FileRead_eof(handle) == 0; ++guard) {
    const int n = FileRead_gets(buf.data(), size, handle);
    EXPECT_GE(n, 0);
    if (n < 0) break;
    EXPECT_LE(n, size - 1);
    EXPECT_EQ(buf[static_cast<size_t>(n)], '\0');
    // Built with the length, so a NUL byte inside a piece would not cut it short.
    pieces.emplace_back(buf.data(), static_cast<size_t>(n));
  }
  return pieces;
}

std::string Repeat(char c, size_t n) { return std::string(n, c); }

// Size 1023 leaves 1022 bytes for a piece. A line of 1021 bytes has its CR LF taken with it, while
// a line of 1022 fills the piece and leaves the CR LF to come as an empty one. Only CR and LF
// together end a line: 1500 sevens, an LF and 600 eights come as 1022 bytes, then 478 + 1 + 543,
// then 57.
std::vector<LineCase> LineCases() {
  const std::string a1021 = Repeat('1', 1021), a1022 = Repeat('2', 1022), a2044 = Repeat('4', 2044);
  return {
      {"crlf", "10,20,30,40\r\n5,6,7,8\r\n", 1023, {"10,20,30,40", "5,6,7,8"}},
      {"no final line end", "1,2,3,4\r\n5,6,7,8", 1023, {"1,2,3,4", "5,6,7,8"}},
      {"final crlf adds no line", "1,2,3,4\r\n", 1023, {"1,2,3,4"}},
      {"lone lf", "1,2,3,4\n5,6,7,8\n", 1023, {"1,2,3,4\n5,6,7,8\n"}},
      {"lone cr", "1,2,3,4\r5,6,7,8", 1023, {"1,2,3,4\r5,6,7,8"}},
      {"cr cr lf", "a\r\r\nb", 1023, {"a\r", "b"}},
      {"empty lines", "\r\n\r\nx", 1023, {"", "", "x"}},
      {"empty file", "", 1023, {}},
      {"line of 1021", a1021 + "\r\nx", 1023, {a1021, "x"}},
      {"line of 1022", a1022 + "\r\n", 1023, {a1022, ""}},
      {"line of 2044", a2044 + "\r\n", 1023, {Repeat('4', 1022), Repeat('4', 1022), ""}},
      {"line of 1023", Repeat('3', 1023) + "\r\nx", 1023, {Repeat('3', 1022), "3", "x"}},
      {"lf only file in pieces", Repeat('7', 1500) + "\n" + Repeat('8', 600), 1023,
       {Repeat('7', 1022), Repeat('7', 478) + "\n" + Repeat('8', 543), Repeat('8', 57)}},
      // A lead byte at the last place of a piece waits for the next call.
      {"lead byte at end of piece", Repeat('a', 1021) + "\x82\xa0" + "b\r\n", 1023,
       {Repeat('a', 1021), "\x82\xa0" "b"}},
      // The second byte of a pair is never a line end, even when it is a CR.
      {"pair with cr as second byte", "\x82\r\nX\r\nY", 1023, {"\x82\r\nX", "Y"}},
      {"katakana pair", "1,2,3,4 \x83\x5a\r\n5,6,7,8", 1023, {"1,2,3,4 \x83\x5a", "5,6,7,8"}},
      // Half-width katakana (0xA1-0xDF) are single bytes.
      {"half-width kana", "\xb1\xb2\r\n", 1023, {"\xb1\xb2"}},
      {"small size pieces", "abcdefg\r\nhi", 4, {"abc", "def", "g", "hi"}},
      // A line of exactly size - 1 bytes: its CR LF comes as an empty piece.
      {"small size, line of size - 1", "abc\r\nd", 4, {"abc", "", "d"}},
      {"small size, line of size - 2", "ab\r\nd", 4, {"ab", "d"}},
      // Sound behaviour where a pair cannot complete: the lead byte is taken
      // alone, so reading always reaches the end of the file.
      {"lead byte is last byte of file", "ab\x82", 1023, {"ab\x82"}},
      {"lead byte alone fits no pair", "\x82\xa0", 2, {"\x82", "\xa0"}},
  };
}

TEST(LineReader, TableOfCases) {
  const std::string dir = MakeTempFolder();
  HeadlessEnable();
  HeadlessSetFileRoot(dir);
  ASSERT_EQ(DxLib_Init(), 0);
  int index = 0;
  for (const LineCase& c : LineCases()) {
    SCOPED_TRACE(c.name);
    const std::string name = "case" + std::to_string(index++) + ".txt";
    WriteBytes(dir + "/" + name, c.content);
    const int handle = FileRead_open(name.c_str(), FALSE);
    ASSERT_NE(handle, 0);
    // An empty file is at its end before the first read, which is why its case expects no pieces
    // rather than one empty piece.
    EXPECT_EQ(FileRead_eof(handle), c.content.empty() ? 1 : 0);
    EXPECT_EQ(ReadPieces(handle, c.size), c.lines);
    EXPECT_NE(FileRead_eof(handle), 0);
    char buf[16];
    EXPECT_EQ(FileRead_gets(buf, sizeof buf, handle), -1);  // nothing after the end
    EXPECT_EQ(FileRead_close(handle), 0);
  }
  // Checked after the whole table, so a handle left open by one of the cases shows here.
  EXPECT_EQ(HeadlessGetCounters().openFiles, 0);
  DxLib_End();
  RemoveFolder(dir);
}

// Without a CR no line end is found, so the number of pieces depends only on the file's size.
TEST(LineReader, LfOnlyFileGivesCeilingOfSizeOverPieceLength) {
  const std::string dir = MakeTempFolder();
  HeadlessEnable();
  HeadlessSetFileRoot(dir);
  ASSERT_EQ(DxLib_Init(), 0);
  std::string content;
  // The lines take 8, 9 or 10 bytes by the digits of i, and the loop stops at exactly 5000 bytes:
  // 80 + 810 + 411 * 10.
  for (int i = 0; content.size() < 5000; ++i) content += std::to_string(i) + ",1,2,3\n";
  WriteBytes(dir + "/lf.txt", content);
  const int handle = FileRead_open("lf.txt", FALSE);
  ASSERT_NE(handle, 0);
  // Adding 1021 rounds the division up: (5000 + 1021) / 1022 is 5, for four full pieces and a last
  // one of 912 bytes.
  EXPECT_EQ(ReadPieces(handle, 1023).size(), (content.size() + 1021) / 1022);
  FileRead_close(handle);
  DxLib_End();
  RemoveFolder(dir);
}

TEST(LineReader, InvalidHandlesAndMissingFiles) {
  const std::string dir = MakeTempFolder();
  HeadlessEnable();
  HeadlessSetFileRoot(dir);
  ASSERT_EQ(DxLib_Init(), 0);
  char buf[32];
  EXPECT_EQ(FileRead_open("missing.txt", FALSE), 0);
  EXPECT_EQ(FileRead_open("", FALSE), 0);
  std::filesystem::create_directories(dir + "/folder");
  EXPECT_EQ(FileRead_open("folder", FALSE), 0);  // a folder is no file
  // Open reports failure as 0, so 0 must never work as a handle.
  for (int bad : {0, -1, 999}) {
    EXPECT_EQ(FileRead_gets(buf, sizeof buf, bad), -1);
    EXPECT_EQ(FileRead_eof(bad), -1);
    EXPECT_EQ(FileRead_close(bad), -1);
  }
  WriteBytes(dir + "/a.txt", "x");
  const int handle = FileRead_open("a.txt", FALSE);
  ASSERT_NE(handle, 0);
  EXPECT_EQ(HeadlessGetCounters().openFiles, 1);
  EXPECT_EQ(FileRead_gets(buf, 0, handle), -1);  // no room even for the NUL
  EXPECT_EQ(FileRead_close(handle), 0);
  EXPECT_EQ(FileRead_close(handle), -1);
  EXPECT_EQ(FileRead_eof(handle), -1);
  // Failed attempts count as well: the missing file, the empty name, the folder and a.txt make
  // four.
  EXPECT_EQ(HeadlessGetCounters().fileOpens, 4);
  // DxLib_End closes what is still open.
  ASSERT_NE(FileRead_open("a.txt", FALSE), 0);
  DxLib_End();
  // The counters can still be read after DxLib_End.
  EXPECT_EQ(HeadlessGetCounters().openFiles, 0);
  RemoveFolder(dir);
}

// Gives each test below a running platform whose file root is the fresh folder dir_.
class PathMapping : public HeadlessTest {};

TEST_F(PathMapping, BackslashAndCaseInsensitiveComponents) {
  WriteBytes(dir_ + "/media/back100.png", "png");
  WriteBytes(dir_ + "/media/Maps/First.txt", "map");
  struct Case {
    const char* asWritten;
    const char* contents;
  };
  const Case cases[] = {
      {"media\\back100.png", "png"}, {"media\\back100.PNG", "png"}, {"MEDIA\\BACK100.png", "png"},
      {"media/back100.png", "png"},  {"media\\maps\\first.TXT", "map"}, {"Media\\MAPS/First.txt", "map"},
      {"media\\.\\back100.PNG", "png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asWritten);
    const int handle = FileRead_open(c.asWritten, FALSE);
    ASSERT_NE(handle, 0);
    char buf[16];
    // The result is the length without the NUL, and both contents are three bytes long.
    EXPECT_EQ(FileRead_gets(buf, sizeof buf, handle), 3);
    EXPECT_STREQ(buf, c.contents);
    FileRead_close(handle);
  }
  // A wrong name, a shortened folder name, a file used as a folder and a path without its folder:
  // ignoring case must not loosen the match in other ways.
  for (const char* missing : {"media\\back101.png", "medi\\back100.png", "media\\back100.png\\x", "back100.png"}) {
    SCOPED_TRACE(missing);
    EXPECT_EQ(FileRead_open(missing, FALSE), 0);
  }
}

// Needs a file system that tells case apart; elsewhere a.txt and A.txt would be one file and the
// second write would replace the first.
TEST_F(PathMapping, ExactNameWinsAndOtherwiseFirstInByteOrder) {
  WriteBytes(dir_ + "/m/a.txt", "lower");
  WriteBytes(dir_ + "/m/A.txt", "upper");
  WriteBytes(dir_ + "/m/b.TXT", "bee");
  auto firstLine = [](const char* path) {
    const int handle = FileRead_open(path, FALSE);
    // A failed open becomes a text that no file holds, so the comparison fails and shows what
    // happened.
    if (handle == 0) return std::string("(none)");
    char buf[16];
    FileRead_gets(buf, sizeof buf, handle);
    FileRead_close(handle);
    return std::string(buf);
  };
  EXPECT_EQ(firstLine("m\\a.txt"), "lower");
  EXPECT_EQ(firstLine("m\\A.txt"), "upper");
  EXPECT_EQ(firstLine("m\\a.TXT"), "upper");  // "A.txt" sorts before "a.txt"
  EXPECT_EQ(firstLine("m\\B.txt"), "bee");
}

TEST_F(PathMapping, AbsolutePathsAndTheWorkingDirectory) {
  WriteBytes(dir_ + "/Sub/File.txt", "abs");
  // Only the part below dir_ differs in case from the names on the disk.
  const std::string absolute = dir_ + "/sub/file.TXT";
  int handle = FileRead_open(absolute.c_str(), FALSE);
  EXPECT_NE(handle, 0);
  FileRead_close(handle);

  // Without a file root, relative paths start at the working directory.
  HeadlessSetFileRoot("");
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir_);
  handle = FileRead_open("SUB\\file.txt", FALSE);
  // EXPECT rather than ASSERT, so that a failure still reaches the line that restores the working
  // directory.
  EXPECT_NE(handle, 0);
  FileRead_close(handle);
  // The working directory belongs to the whole process: later tests would inherit it, and TearDown
  // is about to delete this folder.
  std::filesystem::current_path(before);
}

// A picture or map that is not found is reported once, with the folder that
// was searched (the programs may take their media/ from several places), as an
// absolute path.
TEST_F(PathMapping, NotFoundSaysWhichFolderWasSearched) {
  WriteBytes(dir_ + "/Media/present.txt", "x");
  std::filesystem::create_directories(dir_ + "/work");
  struct Case {
    const char* what;
    const char* asWritten;
    std::string fileRoot;  // "" for the working directory, which is dir_/work
    std::string line;
  };
  const Case cases[] = {
      {"a missing file", "media\\none.bmp", dir_, "(looked in " + dir_ + "/Media)"},
      {"a missing folder", "maps\\none.txt", dir_, "(looked in " + dir_ + ", which has no maps)"},
      {"a missing folder deeper down", "media\\a\\b.txt", dir_, "(looked in " + dir_ + "/Media, which has no a)"},
      {"from the working directory", "media\\none.bmp", "", "(looked in " + dir_ + "/work, which has no media)"},
      {"an absolute path", "/nowhere-at-all/x.bmp", dir_, "(looked in /, which has no nowhere-at-all)"},
  };
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir_ + "/work");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessSetFileRoot(c.fileRoot);
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadGraph(c.asWritten), -1);
    EXPECT_EQ(FileRead_open(c.asWritten, FALSE), 0);
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string detail = std::string(c.asWritten) + " " + c.line + "\n";
    EXPECT_EQ(said, "platform: picture not found: " + detail + "platform: file not found: " + detail);
  }
  std::filesystem::current_path(before);
}

}  // namespace
