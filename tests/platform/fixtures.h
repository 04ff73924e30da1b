// Helpers of the platform tests: a fresh temp folder, headless start-up, and
// writers of small BMP and PNG pictures.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/platform.h"

// A temp folder of its own per test, removed afterwards.
std::string MakeTempFolder();
void RemoveFolder(const std::string& folder);
void WriteBytes(const std::string& path, const std::string& bytes);
std::string ReadBytes(const std::string& path);

// A picture of width by height pixels, 0xAARRGGBB each, rows top to bottom.
struct TestPicture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> argb;
  uint32_t& at(int x, int y) { return argb[static_cast<size_t>(y) * width + x]; }
};
TestPicture SolidPicture(int width, int height, uint32_t argb);
// 24-bit BMP (no alpha).
void WriteBmp(const std::string& path, const TestPicture& picture);
// PNG, with an alpha channel when withAlpha, else RGB.
void WritePng(const std::string& path, const TestPicture& picture, bool withAlpha);

// A private X server for the tests of the real window, when Xvfb is installed.
// -noreset: the server must not reset when a test's last connection closes, or
// the next start in the same test finds no display for a moment.
// Xvfb picks a free display itself and writes its number to a pipe once it is ready.
class Xvfb {
 public:
  Xvfb();
  ~Xvfb() { Stop(); }
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;
  // ":N", or "" when no server could be started.
  const std::string& display() const { return display_; }

 private:
  void Stop();
  int pid_ = -1;
  std::string display_;
};

// Headless start-up with the file root at a fresh temp folder; End and clean-up afterwards.
class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string dir_;
};
