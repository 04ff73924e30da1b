// Icon resources: registration, the build's embedding of a .ico file, and
// decoding the largest picture of the container.
#include <algorithm>
#include <utility>

#include "fixtures.h"

namespace {

const std::string kFixture = std::string(PLATFORM_TEST_DIR) + "/data/test16colour.ico";

// The fixture's 32 by 32 picture: palette index (x / 4 + y / 4) % 16, the
// colour of index i being (i * 16, 255 - i * 16, i * 8); the AND mask makes
// the corner x + y < 8 transparent.
uint32_t FixturePixel(int x, int y) {
  if (x + y < 8) return 0;
  const uint32_t i = static_cast<uint32_t>((x / 4 + y / 4) % 16);
  return 0xFF000000u | ((i * 16) << 16) | ((255 - i * 16) << 8) | (i * 8);
}

void ExpectFixturePicture() {
  int w = 0, h = 0;
  std::vector<uint32_t> argb;
  ASSERT_TRUE(HeadlessWindowIcon(&w, &h, &argb));
  ASSERT_EQ(w, 32);  // the larger of the two pictures, though listed second
  ASSERT_EQ(h, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const uint32_t p = argb[static_cast<size_t>(y) * 32 + x];
      if (x + y < 8) {
        EXPECT_EQ(p >> 24, 0u) << x << "," << y;
      } else {
        EXPECT_EQ(p, FixturePixel(x, y)) << x << "," << y;
      }
    }
}

TEST(Icon, RegisteredSixteenColourIconGivesItsLargestPicture) {
  static const std::string bytes = ReadBytes(kFixture);
  ASSERT_FALSE(bytes.empty());
  ASSERT_EQ(RegisterIconResource(900, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()), 0);
  HeadlessEnable();
  EXPECT_EQ(SetWindowIconID(900), 0);
  EXPECT_EQ(HeadlessGetCounters().iconId, 900);
  ExpectFixturePicture();
  EXPECT_EQ(SetWindowIconID(123456), -1);  // no such resource: the selection stays
  EXPECT_EQ(HeadlessGetCounters().iconId, 123456);
  ExpectFixturePicture();
}

TEST(Icon, BuildEmbedsTheIconFileAsAResource) {
  // platform_tests carries the fixture as resource 901 (vorlith_add_icon_resource).
  HeadlessEnable();
  ASSERT_EQ(SetWindowIconID(901), 0);
  ExpectFixturePicture();
}

TEST(Icon, TrueColourPicturesKeepTheirAlpha) {
  // One 2 by 2 picture of 32 bits per pixel (B, G, R, A), rows bottom to top.
  std::string ico("\0\0\1\0\1\0", 6);
  auto put = [&](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) ico.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  put(2, 1); put(2, 1); put(0, 1); put(0, 1); put(1, 2); put(32, 2);
  put(40 + 16 + 8, 4);  // header, pixels, mask
  put(22, 4);
  put(40, 4); put(2, 4); put(4, 4); put(1, 2); put(32, 2);
  for (int i = 0; i < 6; ++i) put(0, 4);
  put(0x80102030u, 4); put(0xFF405060u, 4);  // bottom row
  put(0x00000000u, 4); put(0xFFA0B0C0u, 4);  // top row
  put(0, 4);  // the AND mask: two rows of 4 bytes
  put(0, 4);
  static const std::string bytes = ico;
  ASSERT_EQ(RegisterIconResource(902, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()), 0);
  HeadlessEnable();
  ASSERT_EQ(SetWindowIconID(902), 0);
  int w = 0, h = 0;
  std::vector<uint32_t> argb;
  ASSERT_TRUE(HeadlessWindowIcon(&w, &h, &argb));
  ASSERT_EQ(w, 2);
  ASSERT_EQ(h, 2);
  EXPECT_EQ(argb, (std::vector<uint32_t>{0x00000000u, 0xFFA0B0C0u, 0x80102030u, 0xFF405060u}));
}

TEST(Icon, DamagedContainersAreRefusedWithoutReadingOutside) {
  const std::string bytes = ReadBytes(kFixture);
  // Each case its own heap block of exactly its size, so that ASan sees a read past it.
  static std::vector<std::vector<unsigned char>> damaged;
  auto add = [](const std::string& s) { damaged.emplace_back(s.begin(), s.end()); };
  for (size_t n = 1; n < bytes.size(); ++n) add(bytes.substr(0, n));
  std::string badType = bytes;
  badType[2] = 2;  // a cursor file, not an icon
  add(badType);
  std::string hugeOffset = bytes;
  hugeOffset[6 + 16 + 12 + 3] = '\x7f';
  add(hugeOffset);
  std::string compressed = bytes;
  compressed[6 + 32 + 16] = 1;  // BI_RLE8 in the 16 by 16 picture
  add(compressed);
  HeadlessEnable();
  for (size_t i = 0; i < damaged.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(RegisterIconResource(903, damaged[i].data(), damaged[i].size()), 0);
    ASSERT_EQ(SetWindowIconID(903), 0);
    int w = 0, h = 0;
    std::vector<uint32_t> argb;
    const bool decoded = HeadlessWindowIcon(&w, &h, &argb);
    // Cut inside the 32 by 32 picture, the 16 by 16 one still stands; anything else fails.
    if (decoded) {
      EXPECT_TRUE((w == 16 && h == 16) || (w == 32 && h == 32 && i >= bytes.size() - 1)) << w;
      EXPECT_EQ(argb.size(), static_cast<size_t>(w) * h);
    }
  }
}

TEST(Icon, ProjectIconHasSixteenAndThirtyTwoPixelPictures) {
  const std::string path = std::string(VORLITH_SOURCE_DIR) + "/resources/icon102.ico";
  static const std::string bytes = ReadBytes(path);
  ASSERT_GE(bytes.size(), 6u) << path;
  // The directory lists a 16 by 16 and a 32 by 32 picture.
  auto byteAt = [](const std::string& b, size_t i) { return static_cast<int>(static_cast<uint8_t>(b[i])); };
  const int count = byteAt(bytes, 4) | (byteAt(bytes, 5) << 8);
  ASSERT_GE(bytes.size(), 6u + 16u * static_cast<size_t>(count));
  std::vector<std::pair<int, int>> sizes;
  int entryOf16 = -1;
  for (int i = 0; i < count; ++i) {
    sizes.emplace_back(byteAt(bytes, 6 + 16 * i), byteAt(bytes, 7 + 16 * i));
    if (sizes.back() == std::make_pair(16, 16)) entryOf16 = i;
  }
  std::sort(sizes.begin(), sizes.end());
  EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{16, 16}, {32, 32}}));
  ASSERT_GE(entryOf16, 0);
  // Both decode: the whole icon gives its larger picture, and the directory cut
  // down to the 16 by 16 entry gives that one.
  static std::string only16 = bytes;
  only16[4] = 1;
  only16[5] = 0;
  only16.replace(6, 16, bytes.substr(6 + 16 * static_cast<size_t>(entryOf16), 16));
  struct Case {
    int id;
    const std::string* ico;
    int size;
  };
  HeadlessEnable();
  for (const Case& c : {Case{904, &bytes, 32}, Case{905, &only16, 16}}) {
    SCOPED_TRACE(c.size);
    ASSERT_EQ(RegisterIconResource(c.id, reinterpret_cast<const unsigned char*>(c.ico->data()), c.ico->size()), 0);
    ASSERT_EQ(SetWindowIconID(c.id), 0);
    int w = 0, h = 0;
    std::vector<uint32_t> argb;
    ASSERT_TRUE(HeadlessWindowIcon(&w, &h, &argb));
    EXPECT_EQ(w, c.size);
    EXPECT_EQ(h, c.size);
    EXPECT_TRUE(std::any_of(argb.begin(), argb.end(), [](uint32_t p) { return (p >> 24) == 0xFF; }));
  }
}

}  // namespace
