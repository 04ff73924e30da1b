/*
 * Builds the world a game test runs in and reads back what the game drew. Media files are
 * generated into a fresh temp folder, the headless platform is pointed at it, and the game's own
 * loader then fills the globals. Because game state lives in globals, a test starts by resetting
 * them, and the stage helpers overwrite only part of what loading left behind. The log filters
 * turn a frame's draw calls into lists that tests can compare.
 */
#include "tests/game/support.h"

#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "tests/reset_global.h"

namespace fs = std::filesystem;

void ResetGameGlobals() {
  // Each global gets the start value that the game's list gives it.
  GAME_GLOBALS(VORLITH_RESET_GLOBAL)
}

namespace {

// Low byte first, as BMP headers need on any host: 0x1234 is written as 34 12.
void Put16(std::string& s, unsigned v) {
  s.push_back(static_cast<char>(v & 0xff));
  s.push_back(static_cast<char>((v >> 8) & 0xff));
}
void Put32(std::string& s, unsigned v) {
  Put16(s, v & 0xffff);
  Put16(s, v >> 16);
}

int g_fixtureSerial = 0;

}  // namespace

void WriteBmp(const std::string& path, int width, int height, unsigned rgb) {
  // BMP rows are padded to a multiple of four bytes: a width of 38 gives 114 bytes of pixels and a
  // row of 116.
  int rowBytes = (width * 3 + 3) / 4 * 4;
  std::string s;
  s += "BM";
  // The pixels start at byte 54, after a 14-byte file header and a 40-byte info header.
  Put32(s, static_cast<unsigned>(54 + rowBytes * height));
  Put32(s, 0);
  Put32(s, 54);
  Put32(s, 40);
  Put32(s, static_cast<unsigned>(width));
  Put32(s, static_cast<unsigned>(height));
  Put16(s, 1);
  Put16(s, 24);
  Put32(s, 0);
  Put32(s, static_cast<unsigned>(rowBytes * height));
  Put32(s, 2835);
  Put32(s, 2835);
  Put32(s, 0);
  Put32(s, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // BMP stores blue, green, red, the reverse of the order in WritePng.
      s.push_back(static_cast<char>(rgb & 0xff));
      s.push_back(static_cast<char>((rgb >> 8) & 0xff));
      s.push_back(static_cast<char>((rgb >> 16) & 0xff));
    }
    for (int p = width * 3; p < rowBytes; ++p) s.push_back(0);
  }
  std::ofstream(path, std::ios::binary) << s;
}

void WritePng(const std::string& path, int width, int height, unsigned rgb) {
  std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 3);
  for (size_t i = 0; i < pixels.size(); i += 3) {
    pixels[i] = static_cast<unsigned char>((rgb >> 16) & 0xff);
    pixels[i + 1] = static_cast<unsigned char>((rgb >> 8) & 0xff);
    pixels[i + 2] = static_cast<unsigned char>(rgb & 0xff);
  }
  png_image image;
  // libpng's simplified API needs the unused fields zero, its opaque pointer above all.
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  // ASSERT_NE returns from the function on failure, which is why it must be void; the caller still
  // carries on. The row stride of 0 means tightly packed rows.
  ASSERT_NE(png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr), 0) << path;
}

void WriteFixtureFile(const std::string& root, const std::string& relPath, const std::string& bytes) {
  fs::path p = fs::path(root) / relPath;
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

std::string MakeMediaFixture(const std::vector<std::string>& omit) {
  // The process id keeps parallel test runs apart, and the serial separates fixtures within one
  // run.
  fs::path root = fs::temp_directory_path() /
                  ("vorlith-game-" + std::to_string(getpid()) + "-" + std::to_string(++g_fixtureSerial));
  // A crashed run with the same process id may have left files that would defeat `omit`.
  fs::remove_all(root);
  fs::create_directories(root / "media");
  auto wanted = [&](const std::string& name) {
    return std::find(omit.begin(), omit.end(), name) == omit.end();
  };
  auto bmp = [&](const std::string& name, int w, int h, unsigned rgb) {
    if (wanted(name)) WriteBmp((root / "media" / name).string(), w, h, rgb);
  };
  auto png = [&](const std::string& name, int w, int h, unsigned rgb) {
    if (wanted(name)) WritePng((root / "media" / name).string(), w, h, rgb);
  };
  auto map = [&](const std::string& name, const std::string& text) {
    if (wanted(name)) WriteFixtureFile(root.string(), "media/" + name, text);
  };
  bmp("title09.bmp", 64, 32, 0x2040a0);
  bmp("player01.bmp", 64 * 11, 64, 0x20c020);
  bmp("weapon02.bmp", 16, 8, 0xffff00);
  bmp("enemy0702-22.bmp", 28, 28, 0xff8000);
  bmp("clash01.bmp", 64 * 3, 106, 0xffffff);
  bmp("hit01.bmp", 16, 16, 0xffc0c0);
  bmp("hit03.bmp", 32, 32, 0xc0c0ff);
  bmp("life2.bmp", 24, 24, 0xff0000);
  bmp("wall06.bmp", 640, 480, 0x404040);
  bmp("enemy10.bmp", 38, 38, 0x800080);
  bmp("enemy0705.bmp", 38, 38, 0x008080);
  png("back100.png", 640, 480, 0x102030);
  png("wall10.PNG", 640, 480, 0x505050);
  png("wall11.PNG", 640, 480, 0x606060);
  png("wall500.PNG", 640, 480, 0x707070);
  const std::string floor = "0,430,640,430\r\n";
  map("firstmap.txt", floor);
  map("fourthmap.txt", floor + "600,0,600,430\r\n");
  map("fifthmap.txt", floor + "600,0,600,430\r\n620,0,620,430\r\n");
  map("sixthmap.txt", floor + "600,0,600,430\r\n620,0,620,430\r\n630,0,630,430\r\n");
  return root.string();
}

void RemoveFixture(const std::string& root) {
  // With an error code the removal does not throw, and a folder already gone is no error: some
  // tests remove it before TearDown does so again.
  std::error_code ec;
  fs::remove_all(root, ec);
}

// Keeps the drawing order, so back() on the result is the last such call of the frame.
std::vector<DrawCall> CallsOf(const std::vector<DrawCall>& log, DrawOp op) {
  std::vector<DrawCall> out;
  for (const DrawCall& c : log)
    if (c.op == op) out.push_back(c);
  return out;
}

std::vector<std::string> StringsOf(const std::vector<DrawCall>& log) {
  std::vector<std::string> out;
  for (const DrawCall& c : log)
    if (c.op == DrawOp::String) out.push_back(c.text);
  return out;
}

WallSegment Segment(float x1, float y1, float x2, float y2) {
  float dy = y2 - y1;
  float dx = x2 - x1;
  // With y growing downwards, a positive angle falls to the right: 0,420 to 100,450 gives
  // atan2(30, 100), about 0.29. A vertical segment needs no special case, since atan2 accepts a dx
  // of 0.
  return {x1, y1, x2, y2, static_cast<float>(std::atan2(static_cast<double>(dy), static_cast<double>(dx))),
          0.0f, 0.0f};
}

int g_testSetUpCalls = 0;
void TestSetUp() { ++g_testSetUpCalls; }
int TestNeverCleared() { return 0; }
void TestNoEnemies() {}

// The reset comes first because LoadAssets writes the globals it would wipe, and the file root
// must be set before anything is loaded.
void GameFixture::SetUp() {
  ResetGameGlobals();
  g_testSetUpCalls = 0;
  root_ = MakeMediaFixture();
  HeadlessEnable();
  HeadlessSetFileRoot(root_);
  ASSERT_NE(DxLib_Init(), -1);
  ASSERT_EQ(LoadAssets(), 1);
  g_lastClock = MaskedNow();
}

void GameFixture::TearDown() {
  HeadlessReleaseAllKeys();
  DxLib_End();
  RemoveFixture(root_);
}

// Call after SetUp, whose loading would otherwise replace these values. Lives, key latches and
// facing are not touched here.
void GameFixture::EmptyStage() {
  g_stageHooks = {TestSetUp, TestNoEnemies, TestNeverCleared};
  g_wallCount = 0;
  g_enemyCount = 0;
  std::memset(g_enemies, 0, sizeof(g_enemies));
  std::memset(g_enemyShots, 0, sizeof(g_enemyShots));
  std::memset(g_playerShots, 0, sizeof(g_playerShots));
  std::memset(g_effects, 0, sizeof(g_effects));
  g_frameTime = kInitialFrameTime;
  g_playerPos = kPlayerStart;
  g_playerVel = {0.0f, 0.0f};
  g_gameState = GameState::Playing;
}

void GameFixture::SetWalls(const std::vector<WallSegment>& walls) {
  g_wallCount = static_cast<int>(walls.size());
  // After a shorter list, older segments remain in the table beyond g_wallCount.
  for (size_t i = 0; i < walls.size(); ++i) g_walls[i] = walls[i];
}

void GameFixture::HoldKeys(const std::vector<int>& keys) {
  // Releasing first makes the list the whole keyboard state, so an empty list means no key is
  // down.
  HeadlessReleaseAllKeys();
  for (int k : keys) HeadlessSetKey(k, true);
}
