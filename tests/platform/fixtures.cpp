/*
 * Gives the platform tests what they run against: a private X server, scratch folders, files of
 * known content and a started headless platform. Pictures are held as 0xAARRGGBB words and encoded
 * here byte by byte, so a test knows each pixel it loads. HeadlessTest ties the folder to the
 * platform as its file root, and takes the two down in reverse order.
 */
#include "fixtures.h"

#include <fcntl.h>
#include <png.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

// Blocks until the server has reported its display number or ended. Every early return leaves
// display_ empty, which tests take as the cue to skip.
Xvfb::Xvfb() {
  if (std::system("command -v Xvfb > /dev/null 2>&1") != 0) return;
  int fds[2];
  if (pipe(fds) != 0) return;
  const char* argv[] = {"Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset", nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // The read end first: it may be fd 3 itself, where the write end goes.
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its own write end, or the read loop below would never see end of file
  // when the server dies without writing.
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return;
  }
  // Kept before the read, so that Stop can end and reap a server that reports nothing.
  pid_ = pid;
  std::string number;
  char c = 0;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) {
    Stop();
    return;
  }
  display_ = ":" + number;
}

// Resetting pid_ makes a second call harmless: the destructor calls this again after a failed
// start.
void Xvfb::Stop() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  pid_ = -1;
}

std::string MakeTempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vorlith-platform-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's, so it needs a writable buffer with its own NUL.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  const char* made = mkdtemp(buffer.data());
  if (made == nullptr) {
    ADD_FAILURE() << "mkdtemp failed";
    return "";
  }
  return made;
}

void RemoveFolder(const std::string& folder) {
  std::error_code ignored;
  if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << path;
}

// A file that cannot be opened reads as "", the same as an empty one.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TestPicture SolidPicture(int width, int height, uint32_t argb) {
  TestPicture p;
  p.width = width;
  p.height = height;
  p.argb.assign(static_cast<size_t>(width) * height, argb);
  return p;
}

namespace {
// Low byte first, as BMP fields are stored: 0x1234 becomes 34 12.
void Put16(std::string* s, uint32_t v) {
  s->push_back(static_cast<char>(v & 0xFF));
  s->push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::string* s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}
}  // namespace

void WriteBmp(const std::string& path, const TestPicture& picture) {
  // BMP rows are padded to a multiple of 4 bytes: width 2 gives 6 + 3 = 9, rounded down to 8.
  const uint32_t rowBytes = (static_cast<uint32_t>(picture.width) * 3 + 3) & ~3u;
  const uint32_t dataSize = rowBytes * static_cast<uint32_t>(picture.height);
  std::string s = "BM";
  // 54 is the 14-byte file header plus the 40-byte info header, so a 2 by 2 picture makes 54 + 16
  // = 70 bytes.
  Put32(&s, 54 + dataSize);
  Put32(&s, 0);
  Put32(&s, 54);
  Put32(&s, 40);
  Put32(&s, static_cast<uint32_t>(picture.width));
  Put32(&s, static_cast<uint32_t>(picture.height));
  Put16(&s, 1);
  Put16(&s, 24);
  Put32(&s, 0);
  Put32(&s, dataSize);
  Put32(&s, 2835);
  Put32(&s, 2835);
  Put32(&s, 0);
  Put32(&s, 0);
  // A positive height in the header means the bottom row comes first.
  for (int y = picture.height - 1; y >= 0; --y) {
    std::string row;
    for (int x = 0; x < picture.width; ++x) {
      const uint32_t p = picture.argb[static_cast<size_t>(y) * picture.width + x];
      row.push_back(static_cast<char>(p & 0xFF));
      row.push_back(static_cast<char>((p >> 8) & 0xFF));
      row.push_back(static_cast<char>((p >> 16) & 0xFF));
    }
    row.resize(rowBytes, '\0');
    s += row;
  }
  WriteBytes(path, s);
}

void WritePng(const std::string& path, const TestPicture& picture, bool withAlpha) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::vector<uint8_t> bytes;
  for (uint32_t p : picture.argb) {
    bytes.push_back(static_cast<uint8_t>(p >> 16));
    bytes.push_back(static_cast<uint8_t>(p >> 8));
    bytes.push_back(static_cast<uint8_t>(p));
    if (withAlpha) bytes.push_back(static_cast<uint8_t>(p >> 24));
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  image.format = withAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  // A row stride of 0 tells libpng that the rows are packed without padding.
  ASSERT_NE(png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), 0, nullptr), 0) << path;
}

void HeadlessTest::SetUp() {
  dir_ = MakeTempFolder();
  HeadlessEnable();
  HeadlessSetFileRoot(dir_);
  ASSERT_EQ(DxLib_Init(), 0);
}

// The platform ends first, closing files a test left open before their folder goes.
void HeadlessTest::TearDown() {
  DxLib_End();
  RemoveFolder(dir_);
}
