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

// Headless start-up with the file root at a fresh temp folder; End and clean-up afterwards.
class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string dir_;
};
