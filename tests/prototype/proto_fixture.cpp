/*
 * Gives each prototype test a clean start: start values in the globals, a fresh temporary folder
 * as file root, and helpers that build walls, maps and single-colour pictures. SetUp resets the
 * globals before it enables the headless platform, and TearDown resets them again after shutting
 * it down, so no test passes its state on. The media writers build on MediaPath, so they need the
 * root_ that SetUp fills in.
 */
#include "proto_fixture.h"

#include <png.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "tests/reset_global.h"

void ResetProtoGlobals() {
  // Each global gets the start value that the prototype's list gives it.
  PROTO_GLOBALS(VORLITH_RESET_GLOBAL)
}

// Appends the low bytes of v, lowest first, whatever the host's byte order: 640 (0x280) in four
// bytes becomes 80 02 00 00.
static void PutLe(std::string& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed assertion leaves only this helper; the caller runs on with the failure recorded.
  ASSERT_TRUE(f.good()) << path;
}

void WriteBmp(const std::string& path, int width, int height, unsigned char r, unsigned char g,
              unsigned char b) {
  // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16,
  // while 704 needs 2112 and gets no padding.
  const int rowBytes = (width * 3 + 3) & ~3;
  const uint32_t pixelBytes = static_cast<uint32_t>(rowBytes * height);
  std::string out = "BM";
  PutLe(out, 54 + pixelBytes, 4);
  PutLe(out, 0, 4);
  PutLe(out, 54, 4);
  PutLe(out, 40, 4);
  PutLe(out, static_cast<uint32_t>(width), 4);
  PutLe(out, static_cast<uint32_t>(height), 4);
  PutLe(out, 1, 2);
  PutLe(out, 24, 2);
  PutLe(out, 0, 4);
  PutLe(out, pixelBytes, 4);
  PutLe(out, 2835, 4);
  PutLe(out, 2835, 4);
  PutLe(out, 0, 4);
  PutLe(out, 0, 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // BMP stores a pixel as blue, green, red.
      out.push_back(static_cast<char>(b));
      out.push_back(static_cast<char>(g));
      out.push_back(static_cast<char>(r));
    }
    for (int p = width * 3; p < rowBytes; ++p) out.push_back(0);
  }
  WriteFile(path, out);
}

void WritePng(const std::string& path, int width, int height, unsigned char r, unsigned char g,
              unsigned char b) {
  std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 3);
  for (size_t i = 0; i < pixels.size(); i += 3) {
    pixels[i] = r;
    pixels[i + 1] = g;
    pixels[i + 2] = b;
  }
  png_image image;
  // libpng expects the control structure zeroed, with the version set, before a write.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  ASSERT_NE(png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr), 0)
      << path;
}

WallSegment Seg(float x1, float y1, float x2, float y2) {
  WallSegment s = {x1, y1, x2, y2, 0.0f, 0.0f, 0.0f};
  ComputeSegmentAngle(s);
  return s;
}

void SetWalls(const std::vector<WallSegment>& walls) {
  // Only the count is cleared; entries beyond the new count keep their old contents.
  g_wallCount = 0;
  for (const WallSegment& w : walls) g_walls[g_wallCount++] = w;
}

std::vector<DrawCall> CallsOf(const std::vector<DrawCall>& log, DrawOp op) {
  std::vector<DrawCall> out;
  for (const DrawCall& c : log) {
    // Matches are copied in log order, so tests can check the drawing sequence.
    if (c.op == op) out.push_back(c);
  }
  return out;
}

void ProtoTest::SetUp() {
  ResetProtoGlobals();
  // mkdtemp overwrites the X's in place, so this must be a writable array.
  char tmpl[] = "/tmp/vorlith-proto-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  root_ = tmpl;
  std::filesystem::create_directory(root_ + "/media");
  HeadlessEnable();
  HeadlessSetFileRoot(root_);
  // False when the test runs WinMain, which does the initialising itself.
  if (InitPlatform()) {
    ASSERT_NE(DxLib_Init(), -1);
  }
}

void ProtoTest::TearDown() {
  DxLib_End();
  ResetProtoGlobals();
  std::error_code ec;
  // The error_code overload keeps a failed cleanup from throwing.
  std::filesystem::remove_all(root_, ec);
}

std::string ProtoTest::MediaPath(const std::string& name) const { return root_ + "/media/" + name; }

void ProtoTest::WriteMedia(const std::string& map) {
  WriteBmp(MediaPath("player01.bmp"), 704, 64, 40, 200, 40);
  WritePng(MediaPath("back01.png"), 640, 480, 20, 20, 60);
  WriteBmp(MediaPath("wall01.bmp"), 640, 480, 90, 60, 30);
  WriteFile(MediaPath("firstmap.txt"), map);
}

void ProtoTest::RemoveMedia(const std::string& name) {
  // Removing a file that does not exist is no error here.
  std::filesystem::remove(MediaPath(name));
}
