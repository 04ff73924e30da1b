// Loading pictures and drawing them, checked on the pixels of the headless frame.
#include <zlib.h>

#include <climits>
#include <cmath>

#include "fixtures.h"

namespace {

// These tests write small pictures into the test folder dir_, load them through LoadGraph or
// LoadDivGraph, draw them and read the result back with HeadlessPixel. That reads the frame being
// drawn; HeadlessShownPixel reads the one last passed on by ScreenFlip, and the draw log moves
// over in the same flip. Pixels compare as 0xRRGGBB, and 0 means that nothing was drawn there
// since ClearDrawScreen, so a test clears before a drawing whose blank surroundings it checks.
// Handles and counters build up within a test, so the exact counts depend on each load made before
// them.
class Pictures : public HeadlessTest {
 protected:
  // A picture whose every pixel differs: red = x * 3, green = y * 3, blue 0x40.
  static TestPicture Gradient(int w, int h) {
    // The fill of 0 is overwritten pixel by pixel. Colours stay distinct up to 86 pixels a side,
    // since 85 * 3 = 255 is the last value that fits a byte. The constant blue keeps even pixel
    // (0, 0) from being black, so a drawn pixel is never mistaken for a cleared one.
    TestPicture p = SolidPicture(w, h, 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) p.at(x, y) = 0xFF000000u | (static_cast<uint32_t>(x * 3) << 16) | (static_cast<uint32_t>(y * 3) << 8) | 0x40u;
    return p;
  }
  // Drops the alpha byte, because HeadlessPixel gives colours without one.
  static uint32_t Rgb(uint32_t argb) { return argb & 0xFFFFFFu; }
};

// One picture goes through three file forms and must come out identical. The paths use backslashes
// although the files were written with forward slashes, so loading has to translate the separator.
TEST_F(Pictures, BmpAndPngDrawPixelForPixel) {
  const TestPicture p = Gradient(5, 4);
  WriteBmp(dir_ + "/media/g.bmp", p);
  WritePng(dir_ + "/media/g.png", p, false);
  WritePng(dir_ + "/media/ga.png", p, true);
  for (const char* path : {"media\\g.bmp", "media\\g.png", "media\\ga.png"}) {
    SCOPED_TRACE(path);
    const int h = LoadGraph(path, FALSE);
    ASSERT_NE(h, -1);
    int w = 0, ht = 0;
    ASSERT_TRUE(HeadlessGraphSize(h, &w, &ht));
    EXPECT_EQ(w, 5);
    EXPECT_EQ(ht, 4);
    // All three files hold the same picture, so without this clear a draw that did nothing would
    // pass on the pixels left by the previous file.
    ClearDrawScreen();
    EXPECT_EQ(DrawGraph(10, 20, h, FALSE), 0);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x) EXPECT_EQ(HeadlessPixel(10 + x, 20 + y), Rgb(p.argb[static_cast<size_t>(y) * 5 + x]));
    // The picture covers x 10 to 14 and y 20 to 23. These three pixels lie just left of it, just
    // right (10 + 5) and just below (20 + 4).
    EXPECT_EQ(HeadlessPixel(9, 20), 0u);
    EXPECT_EQ(HeadlessPixel(15, 20), 0u);
    EXPECT_EQ(HeadlessPixel(10, 24), 0u);
  }
  // No handle is released in the loop, so three loads leave three live graphs. The load log keeps
  // each path as it was passed, backslashes included.
  EXPECT_EQ(HeadlessGetCounters().loadGraphCalls, 3);
  EXPECT_EQ(HeadlessGetCounters().liveGraphs, 3);
  EXPECT_EQ(HeadlessLoadLog(), (std::vector<std::string>{"media\\g.bmp", "media\\g.png", "media\\ga.png"}));
}

// The colour key applies to pictures without an alpha channel only; a picture with alpha is
// governed by its alpha alone.
TEST_F(Pictures, MagentaIsTransparentWithoutAlphaAndAlphaIsKept) {
  TestPicture p = SolidPicture(2, 1, 0xFFFF00FFu);  // magenta, then a half-transparent white
  p.at(1, 0) = 0x80FFFFFFu;
  // The first two files carry no alpha, so the 0x80 of the second pixel is lost in them and it
  // loads as plain white. Only a.png keeps it.
  WriteBmp(dir_ + "/k.bmp", p);
  WritePng(dir_ + "/k.png", p, false);
  WritePng(dir_ + "/a.png", p, true);
  const int bmp = LoadGraph("k.bmp");
  const int png = LoadGraph("k.png");
  const int alpha = LoadGraph("a.png");
  ASSERT_NE(bmp, -1);
  ASSERT_NE(png, -1);
  ASSERT_NE(alpha, -1);
  const uint32_t blue = GetColor(0, 0, 200);
  for (int h : {bmp, png}) {
    ClearDrawScreen();
    // The blue line lies under both pixels, so a pixel left out shows blue. On a black background
    // it could not be told from one drawn black.
    DrawLine(0, 0, 10, 0, blue);
    DrawGraph(0, 0, h, TRUE);
    EXPECT_EQ(HeadlessPixel(0, 0), 0x0000C8u);  // the key colour is left out
    EXPECT_EQ(HeadlessPixel(1, 0), 0xFFFFFFu);  // no alpha channel: opaque white
    DrawGraph(0, 0, h, FALSE);
    EXPECT_EQ(HeadlessPixel(0, 0), 0xFF00FFu);  // drawn opaque, key colour and all
  }
  ClearDrawScreen();
  DrawLine(0, 0, 10, 0, blue);
  DrawGraph(0, 0, alpha, TRUE);
  EXPECT_EQ(HeadlessPixel(0, 0), 0xFF00FFu);  // opaque magenta of a picture with alpha stays
  const uint32_t blended = HeadlessPixel(1, 0);
  // Alpha 0x80 is 128 / 255, about 0.502. Red over blue gives 255 * 0.502 = 128, and blue gives
  // 255 * 0.502 + 200 * 0.498 = 228. The margin of 2 allows for different rounding in the blend.
  EXPECT_NEAR(static_cast<int>((blended >> 16) & 0xFF), 128, 2);
  EXPECT_NEAR(static_cast<int>(blended & 0xFF), 228, 2);
}

// Each damaged file must fail in both loaders with -1, leave the caller's array alone and leave no
// graph alive.
TEST_F(Pictures, LoadFailures) {
  const TestPicture p = Gradient(8, 8);
  WriteBmp(dir_ + "/ok.bmp", p);
  WritePng(dir_ + "/ok.png", p, true);
  const std::string bmp = ReadBytes(dir_ + "/ok.bmp");
  const std::string png = ReadBytes(dir_ + "/ok.png");
  // The header is whole and promises more pixel rows than the file holds.
  WriteBytes(dir_ + "/short.bmp", bmp.substr(0, bmp.size() / 2));
  // A BMP starts with 14 bytes of file header and 40 of info header. Thirty bytes include the size
  // and the bit depth but stop before the rest.
  WriteBytes(dir_ + "/header.bmp", bmp.substr(0, 30));
  // The closing IEND chunk takes 12 bytes, so cutting 20 also removes the CRC and the last data
  // bytes of the chunk before it.
  WriteBytes(dir_ + "/short.png", png.substr(0, png.size() - 20));
  // Eight bytes are the PNG signature and nothing else, so the file is recognised as PNG but has
  // no header chunk.
  WriteBytes(dir_ + "/sig.png", png.substr(0, 8));
  std::string crc = png;
  // XOR with a value other than 0 always changes the byte, so this file is sure to differ from the
  // good one.
  crc[crc.size() / 2] = static_cast<char>(crc[crc.size() / 2] ^ 0x55);
  WriteBytes(dir_ + "/crc.png", crc);
  WriteBytes(dir_ + "/text.bmp", "hello, not a picture");
  WriteBytes(dir_ + "/empty.png", "");
  for (const char* path : {"missing.bmp", "short.bmp", "header.bmp", "short.png", "sig.png", "crc.png", "text.bmp",
                           "empty.png", ""}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(LoadGraph(path), -1);
    // The 7s are markers that show whether a failed call wrote to the array. The division itself,
    // 2 by 2 frames of 4 pixels, fits the 8 by 8 picture exactly, so only the file can be the
    // cause of the failure.
    int handles[4] = {7, 7, 7, 7};
    EXPECT_EQ(LoadDivGraph(path, 4, 2, 2, 4, 4, handles), -1);
    EXPECT_EQ(handles[0], 7);
  }
  // Counted after all the failures, so a handle reserved before decoding and not given back would
  // show here.
  EXPECT_EQ(HeadlessGetCounters().liveGraphs, 0);
  EXPECT_EQ(LoadGraph(nullptr), -1);
}

// Takes good files and changes only the sizes in their headers.
TEST_F(Pictures, HugeSizesInHeadersAreRefusedBeforeDecoding) {
  WriteBmp(dir_ + "/ok.bmp", Gradient(8, 8));
  WritePng(dir_ + "/ok.png", Gradient(8, 8), false);
  const std::string bmp = ReadBytes(dir_ + "/ok.bmp");
  const std::string png = ReadBytes(dir_ + "/ok.png");
  // Overwrites four bytes in place, so at + 4 must not pass the end of the string. The value 8
  // becomes 08 00 00 00 in little-endian order, which BMP uses, and 00 00 00 08 in big-endian
  // order, which PNG uses.
  auto put32 = [](std::string* s, size_t at, uint32_t v, bool bigEndian) {
    for (int i = 0; i < 4; ++i) (*s)[at + static_cast<size_t>(i)] = static_cast<char>(v >> (bigEndian ? 24 - 8 * i : 8 * i));
  };
  struct Size {
    uint32_t w, h;
  };
  // Each size breaks a different rule: one side too long, in either direction; sides that are
  // shorter but multiply to 67108864 pixels, 256 MiB at four bytes each; an empty side; and a
  // width that read as a signed 32-bit number is INT_MIN, whose negation does not fit.
  const Size sizes[] = {{100000, 8}, {8, 100000}, {8192, 8192}, {0, 8}, {0x80000000u, 8}};
  int n = 0;
  for (const Size& size : sizes) {
    SCOPED_TRACE(testing::Message() << size.w << "x" << size.h);
    std::string b = bmp;
    // In a BMP the width is at byte 18 and the height at byte 22.
    put32(&b, 18, size.w, false);
    put32(&b, 22, size.h, false);
    const std::string bmpName = "big" + std::to_string(n) + ".bmp";
    WriteBytes(dir_ + "/" + bmpName, b);
    EXPECT_EQ(LoadGraph(bmpName.c_str()), -1);
    // The PNG's IHDR with the size and a correct CRC, so that only the size is wrong.
    std::string p = png;
    // After the 8 signature bytes come the chunk's length and its type, four bytes each, so the
    // width is at 16 and the height at 20.
    put32(&p, 16, size.w, true);
    put32(&p, 20, size.h, true);
    // A PNG chunk's CRC covers its type and data but not its length: 4 + 13 = 17 bytes from byte
    // 12, which puts the CRC itself at 12 + 17 = 29.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(p.data() + 12), 17);
    put32(&p, 29, static_cast<uint32_t>(crc), true);
    // The number advances here, after the BMP has used it, so both files of one size share it.
    const std::string pngName = "big" + std::to_string(n++) + ".png";
    WriteBytes(dir_ + "/" + pngName, p);
    EXPECT_EQ(LoadGraph(pngName.c_str()), -1);
  }
  // A palette picture claiming a billion colours.
  std::string palette = bmp;
  // Byte 28 is the bit depth and byte 46 the number of palette colours. At four bytes a colour the
  // claim comes to 4000000000 bytes, more than a signed 32-bit size can hold.
  palette[28] = 8;
  put32(&palette, 46, 1000000000u, false);
  WriteBytes(dir_ + "/palette.bmp", palette);
  EXPECT_EQ(LoadGraph("palette.bmp"), -1);
  // A top-down BMP (negative height) of a sensible size still loads.
  std::string topDown = bmp;
  // Stored as 0xFFFFFFF8. A size check has to look at the magnitude of the height, since a plain
  // unsigned comparison would refuse this valid file.
  put32(&topDown, 22, static_cast<uint32_t>(-8), false);
  WriteBytes(dir_ + "/topdown.bmp", topDown);
  EXPECT_NE(LoadGraph("topdown.bmp"), -1);
}

// A division is refused as a whole, before any handle is written, when its grid does not fit the
// picture or its counts make no sense.
TEST_F(Pictures, DivisionsThatDoNotFit) {
  // 704 by 64 is exactly 11 frames of 64 by 64. The colours repeat at this width, which does no
  // harm because only sizes are checked.
  WriteBmp(dir_ + "/p.bmp", Gradient(704, 64));
  struct Case {
    int all, xNum, yNum, w, h;
  };
  // The grid needs 11 * 65 = 715 or 12 * 64 = 768 pixels across, or 65 or 128 down. In the fourth
  // case 11 frames would fit the first row, but the whole grid has to fit. Next come 12 frames
  // from 11 cells, then zero and negative counts and sizes.
  const Case bad[] = {{11, 11, 1, 65, 64}, {11, 11, 1, 64, 65}, {12, 12, 1, 64, 64}, {11, 11, 2, 64, 64},
                      {12, 11, 1, 64, 64}, {0, 11, 1, 64, 64},  {11, 0, 1, 64, 64},  {11, 11, 1, 0, 64},
                      {-1, 11, 1, 64, 64}, {1, 1, 1, -64, 64}};
  for (const Case& c : bad) {
    SCOPED_TRACE(testing::Message() << c.all << " " << c.xNum << "x" << c.yNum << " of " << c.w << "x" << c.h);
    // Sixteen places are more than the 12 frames any case asks for, so a wrong write lands inside
    // the vector and is seen by the comparison below.
    std::vector<int> handles(16, 42);
    EXPECT_EQ(LoadDivGraph("p.bmp", c.all, c.xNum, c.yNum, c.w, c.h, handles.data()), -1);
    EXPECT_EQ(handles, std::vector<int>(16, 42));
  }
  int frames[11];
  EXPECT_EQ(LoadDivGraph("p.bmp", 11, 11, 1, 64, 64, frames), 0);  // exactly fits
  // Eleven in all also shows that the refused calls left no graph behind.
  EXPECT_EQ(HeadlessGetCounters().liveGraphs, 11);
}

TEST_F(Pictures, DivisionFramesLeftToRightThenTopToBottom) {
  // Frames of 2 by 2 pixels, 3 across and 2 down, each its own colour.
  TestPicture p = SolidPicture(6, 4, 0);
  // Red tells the frames apart: frame 0 is 0x100055 and frame 4 is 0x500055.
  auto colour = [](int frame) { return 0xFF000000u | static_cast<uint32_t>(0x10 * (frame + 1)) << 16 | 0x0055u; };
  // Integer division gives the cell. Pixel (4, 3) is in row 3 / 2 = 1 and column 4 / 2 = 2, so in
  // frame 1 * 3 + 2 = 5.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) p.at(x, y) = colour((y / 2) * 3 + x / 2);
  p.at(1, 1) = 0xFF0000FFu;  // marks the bottom-right pixel of frame 0
  WritePng(dir_ + "/f.png", p, false);
  int frames[5] = {};
  // Five frames of a grid of six: asking for fewer frames than there are cells is allowed, and the
  // last cell is left out.
  ASSERT_EQ(LoadDivGraph("f.png", 5, 3, 2, 2, 2, frames), 0);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    int w = 0, h = 0;
    ASSERT_TRUE(HeadlessGraphSize(frames[i], &w, &h));
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    ClearDrawScreen();
    DrawGraph(100, 100, frames[i], FALSE);
    EXPECT_EQ(HeadlessPixel(100, 100), colour(i) & 0xFFFFFFu);
    // Only frame 0 has the marked corner, so this catches a frame cut one pixel off, which the
    // flat colours alone could hide.
    EXPECT_EQ(HeadlessPixel(101, 101), i == 0 ? 0x0000FFu : (colour(i) & 0xFFFFFFu));
    EXPECT_EQ(HeadlessPixel(102, 100), 0u);
  }
  // Each frame is a handle of its own.
  for (int i = 1; i < 5; ++i) EXPECT_NE(frames[i], frames[i - 1]);
}

TEST_F(Pictures, DivisionFramesWiderThanTallInThreeRows) {
  // Frames of 3 by 2 pixels, 2 across and 3 down, each its own colour: a frame
  // placed by a step taken from the wrong side of the frame shows another's colour.
  constexpr int kW = 3, kH = 2, kAcross = 2, kDown = 3, kAll = kAcross * kDown;
  // Both channels stay within a byte up to the last frame: for frame 5 red is 0x20 + 0xC8 = 0xE8
  // and green is 0xC0 - 0x78 = 0x48.
  auto colour = [](int frame) {
    return 0xFF000000u | static_cast<uint32_t>(0x20 + 0x28 * frame) << 16 | static_cast<uint32_t>(0xC0 - 0x18 * frame) << 8 | 0x33u;
  };
  TestPicture p = SolidPicture(kW * kAcross, kH * kDown, 0);
  // Pixel (4, 3) belongs to row 3 / 2 = 1 and column 4 / 3 = 1, which is frame 1 * 2 + 1 = 3.
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) p.at(x, y) = colour((y / kH) * kAcross + x / kW);
  WriteBmp(dir_ + "/wide.bmp", p);
  int frames[kAll] = {};
  ASSERT_EQ(LoadDivGraph("wide.bmp", kAll, kAcross, kDown, kW, kH, frames), 0);
  for (int i = 0; i < kAll; ++i) {
    SCOPED_TRACE(i);
    int w = 0, h = 0;
    ASSERT_TRUE(HeadlessGraphSize(frames[i], &w, &h));
    EXPECT_EQ(w, kW);
    EXPECT_EQ(h, kH);
    ClearDrawScreen();
    DrawGraph(100, 100, frames[i], FALSE);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) EXPECT_EQ(HeadlessPixel(100 + x, 100 + y), colour(i) & 0xFFFFFFu) << x << "," << y;
    EXPECT_EQ(HeadlessPixel(100 + kW, 100), 0u);
    EXPECT_EQ(HeadlessPixel(100, 100 + kH), 0u);
  }
}

// The point passed to DrawRotaGraph is the centre of the picture, and scaling and mirroring happen
// around it.
TEST_F(Pictures, RotaGraphCentreScaleAndMirror) {
  const TestPicture p = Gradient(64, 64);
  WriteBmp(dir_ + "/r.bmp", p);
  const int h = LoadGraph("r.bmp");
  ASSERT_NE(h, -1);
  // The source pixel without its alpha. Transparent drawing leaves nothing out here, since the
  // gradient's blue is always 0x40 and never the magenta key.
  auto src = [&](int x, int y) { return p.argb[static_cast<size_t>(y) * 64 + x] & 0xFFFFFFu; };

  // Scale 1, angle 0: a plain copy covering x 68..131, y 68..131.
  ClearDrawScreen();
  ASSERT_EQ(DrawRotaGraph(100, 100, 1.0, 0.0, h, TRUE, FALSE), 0);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(HeadlessPixel(68 + x, 68 + y), src(x, y)) << x << "," << y;
  EXPECT_EQ(HeadlessPixel(67, 100), 0u);
  EXPECT_EQ(HeadlessPixel(132, 100), 0u);
  EXPECT_EQ(HeadlessPixel(100, 67), 0u);
  EXPECT_EQ(HeadlessPixel(100, 132), 0u);

  // Mirrored left to right over the same square.
  ClearDrawScreen();
  // Only the columns swap: x 68 now shows source column 63 and x 131 shows column 0.
  DrawRotaGraph(100, 100, 1.0, 0.0, h, TRUE, TRUE);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(HeadlessPixel(68 + x, 68 + y), src(63 - x, y)) << x << "," << y;
  EXPECT_EQ(HeadlessPixel(67, 100), 0u);
  EXPECT_EQ(HeadlessPixel(132, 100), 0u);

  // Scale 2: 128 pixels across from 100 - 64, each source pixel twice.
  ClearDrawScreen();
  DrawRotaGraph(100, 100, 2.0, 0.0, h, TRUE, FALSE);
  // Samples every seventh row and fifth column. The four values of d visit the 2 by 2 block of one
  // source pixel: source (5, 7) must fill x 46 to 47 and y 50 to 51.
  for (int y = 0; y < 64; y += 7)
    for (int x = 0; x < 64; x += 5)
      for (int d = 0; d < 4; ++d) ASSERT_EQ(HeadlessPixel(36 + 2 * x + d % 2, 36 + 2 * y + d / 2), src(x, y));
  EXPECT_EQ(HeadlessPixel(35, 100), 0u);
  EXPECT_EQ(HeadlessPixel(164, 100), 0u);
  EXPECT_NE(HeadlessPixel(163, 163), 0u);

  // Scale 0.5: 32 across from 84.
  ClearDrawScreen();
  DrawRotaGraph(100, 100, 0.5, 0.0, h, TRUE, FALSE);
  // At half size the test asks only where the picture lies, x and y 84 to 115, and leaves open
  // which source pixels are taken.
  EXPECT_NE(HeadlessPixel(84, 84), 0u);
  EXPECT_NE(HeadlessPixel(115, 115), 0u);
  EXPECT_EQ(HeadlessPixel(83, 100), 0u);
  EXPECT_EQ(HeadlessPixel(116, 100), 0u);
}

TEST_F(Pictures, RotaGraphTurnsClockwise) {
  const TestPicture p = Gradient(64, 64);
  WriteBmp(dir_ + "/r.bmp", p);
  const int h = LoadGraph("r.bmp");
  auto src = [&](int x, int y) { return p.argb[static_cast<size_t>(y) * 64 + x] & 0xFFFFFFu; };
  ClearDrawScreen();
  // The angle is in radians, and a positive one turns clockwise on a screen whose y grows
  // downwards.
  DrawRotaGraph(100, 100, 1.0, M_PI / 2, h, TRUE, FALSE);
  // A quarter turn clockwise: the top row of the picture becomes its right
  // column, read from top to bottom; the left column becomes the top row.
  int matches = 0;
  // Source (0, 63), the bottom left, must arrive at (131 - 63, 68) = (68, 68), the top left.
  for (int i = 0; i < 64; ++i) {
    if (HeadlessPixel(131, 68 + i) == src(i, 0)) ++matches;
    if (HeadlessPixel(131 - i, 68) == src(0, i)) ++matches;
  }
  // Of the 128 comparisons 8 may miss, because M_PI / 2 is not exact and edge pixels can round to
  // a neighbour. A turn the other way would fail by far.
  EXPECT_GE(matches, 120);
  // The turned square still covers 68 to 131. One pixel beyond it is left unchecked for the same
  // rounding.
  EXPECT_EQ(HeadlessPixel(100, 66), 0u);
  EXPECT_EQ(HeadlessPixel(133, 100), 0u);
}

TEST_F(Pictures, OddSizesAndInvalidHandles) {
  WriteBmp(dir_ + "/o.bmp", SolidPicture(3, 5, 0xFF102030u));
  const int h = LoadGraph("o.bmp");
  ClearDrawScreen();
  // Halves round down, 3 / 2 = 1 and 5 / 2 = 2, so the picture covers x 9 to 11 and y 8 to 12.
  DrawRotaGraph(10, 10, 1.0, 0.0, h, FALSE, FALSE);  // 3 by 5: from (10 - 1, 10 - 2)
  EXPECT_EQ(HeadlessPixel(9, 8), 0x102030u);
  EXPECT_EQ(HeadlessPixel(11, 12), 0x102030u);
  EXPECT_EQ(HeadlessPixel(8, 10), 0u);
  EXPECT_EQ(HeadlessPixel(12, 10), 0u);
  EXPECT_EQ(HeadlessPixel(10, 7), 0u);
  EXPECT_EQ(HeadlessPixel(10, 13), 0u);
  ClearDrawScreen();
  // The value of a failed load, zero, and a number not handed out: each draw must report -1 and
  // leave the screen alone.
  for (int bad : {-1, 0, h + 100}) {
    EXPECT_EQ(DrawGraph(0, 0, bad, TRUE), -1);
    EXPECT_EQ(DrawRotaGraph(100, 100, 1.0, 0.0, bad, TRUE, FALSE), -1);
  }
  EXPECT_EQ(HeadlessPixel(0, 0), 0u);
  // Pictures off the screen or partly on it are clipped.
  EXPECT_EQ(DrawGraph(-2, 478, h, FALSE), 0);
  // The picture spans x -2 to 0 and y 478 to 482, so only its right column and top two rows are on
  // the screen.
  EXPECT_EQ(HeadlessPixel(0, 479), 0x102030u);
  EXPECT_EQ(DrawRotaGraph(100000, -100000, 1.0, 1.0, h, TRUE, TRUE), 0);
  // Extreme positions (a player moved far below the screen) draw nothing and stay defined.
  for (int v : {INT_MAX, INT_MIN, 10000000}) {
    // Being off the screen is no error, so the calls return 0. Adding the picture's size to
    // INT_MAX does not fit an int, so the edges have to be worked out in a wider type.
    EXPECT_EQ(DrawGraph(v, v, h, TRUE), 0);
    EXPECT_EQ(DrawRotaGraph(v, v, 1.0, 0.5, h, TRUE, TRUE), 0);
    EXPECT_EQ(DrawRotaGraph(320, v, 1.0, 0.0, h, TRUE, FALSE), 0);
    EXPECT_EQ(DrawString(v, 10, "x", 0xFFFFFFu), 0);
  }
  ClearDrawScreen();
  // Three pixels times 1e300 cannot be converted to an int, which is undefined in C++, so the size
  // must be checked while it is still a double.
  EXPECT_EQ(DrawRotaGraph(320, 240, 1e300, 0.0, h, TRUE, FALSE), 0);  // beyond any size: nothing
  EXPECT_EQ(DrawRotaGraph(320, 240, 0.0, 0.0, h, TRUE, FALSE), 0);
  EXPECT_EQ(HeadlessPixel(320, 240), 0u);
}

TEST_F(Pictures, SamePictureIsSharedUntilTheFileChanges) {
  WriteBmp(dir_ + "/s.bmp", SolidPicture(4, 4, 0xFF112233u));
  const int a = LoadGraph("s.bmp");
  // The name differs only in case and must find the same file. The handle is new, but both report
  // the same path.
  const int b = LoadGraph("S.BMP");
  EXPECT_NE(a, b);
  EXPECT_EQ(HeadlessGraphPath(a), HeadlessGraphPath(b));
  WriteBmp(dir_ + "/s.bmp", SolidPicture(6, 4, 0xFF445566u));
  const int c = LoadGraph("s.bmp");
  int w = 0;
  ASSERT_TRUE(HeadlessGraphSize(c, &w, nullptr));
  EXPECT_EQ(w, 6);
  ClearDrawScreen();
  // The old handle keeps the pixels it was loaded with; only loads after the rewrite see the new
  // file.
  DrawGraph(0, 0, a, FALSE);
  DrawGraph(10, 0, c, FALSE);
  EXPECT_EQ(HeadlessPixel(0, 0), 0x112233u);
  EXPECT_EQ(HeadlessPixel(10, 0), 0x445566u);
}

TEST_F(Pictures, LinesCirclesAndColours) {
  EXPECT_EQ(GetColor(255, 0, 255), 0xFF00FFu);
  EXPECT_EQ(GetColor(1, 2, 3), 0x010203u);
  // Channels are clamped to 0 to 255 and do not wrap: 300 becomes 255 and -5 becomes 0.
  EXPECT_EQ(GetColor(300, -5, 128), 0xFF0080u);
  ClearDrawScreen();
  DrawLine(10, 10, 20, 10, 0xffff);  // a literal colour value: (0, 255, 255)
  EXPECT_EQ(HeadlessPixel(10, 10), 0x00FFFFu);
  EXPECT_EQ(HeadlessPixel(15, 10), 0x00FFFFu);
  EXPECT_EQ(HeadlessPixel(15, 11), 0u);

  DrawLine(10, 100, 110, 100, GetColor(255, 0, 0), 5);
  int thick = 0;
  // Counts red pixels down one column through the line. One pixel either way is allowed for how a
  // thickness of 5 is rounded around the centre.
  for (int y = 90; y <= 110; ++y) thick += HeadlessPixel(60, y) == 0xFF0000u ? 1 : 0;
  EXPECT_GE(thick, 4);
  EXPECT_LE(thick, 6);

  DrawCircle(300, 300, 20, GetColor(0, 255, 0), TRUE);
  EXPECT_EQ(HeadlessPixel(300, 300), 0x00FF00u);
  EXPECT_EQ(HeadlessPixel(319, 300), 0x00FF00u);
  EXPECT_EQ(HeadlessPixel(300, 281), 0x00FF00u);
  EXPECT_EQ(HeadlessPixel(322, 300), 0u);
  // (316, 316) is inside the square around the disc but outside the disc itself: 16 * 16 + 16 * 16
  // = 512, more than 20 * 20 = 400.
  EXPECT_EQ(HeadlessPixel(316, 316), 0u);

  DrawCircle(500, 300, 20, GetColor(0, 0, 255), FALSE);
  EXPECT_EQ(HeadlessPixel(500, 300), 0u);
  EXPECT_EQ(HeadlessPixel(520, 300), 0x0000FFu);
  EXPECT_EQ(HeadlessPixel(480, 300), 0x0000FFu);
  EXPECT_EQ(HeadlessPixel(500, 280), 0x0000FFu);
  EXPECT_EQ(HeadlessPixel(500, 320), 0x0000FFu);
  // Huge and partly visible circles stay bounded.
  EXPECT_EQ(DrawCircle(320, 240, 2000000000, GetColor(9, 9, 9), TRUE), 0);
  // The disc covers the whole screen, so even the corner is filled. Its radius squared is 4e18,
  // which needs 64 bits.
  EXPECT_EQ(HeadlessPixel(0, 0), 0x090909u);
  EXPECT_EQ(DrawCircle(0, 0, 1000000, GetColor(9, 9, 9), FALSE), 0);
  EXPECT_EQ(DrawCircle(0, 0, -1, GetColor(9, 9, 9), FALSE), 0);
}

// Lines with ends anywhere in the int range: whatever crosses the screen is
// drawn there, and nothing overflows (the sanitizer build watches the sums).
// A thick line covers its thickness: each column that it crosses in full (each
// row, for a line nearer the vertical) holds from thickness pixels up to the
// thickness divided by the cosine of its slope, rounded up.
TEST_F(Pictures, LinesFarOffTheScreenAreDrawnWhereTheyCrossIt) {
  // A screen position to look at.
  struct Point {
    int x, y;
  };
  // One line to draw, with the checks that suit it.
  struct Case {
    const char* what;
    int x1, y1, x2, y2, thickness;
    std::vector<Point> drawn;    // each has a drawn pixel within one pixel of it
    std::vector<Point> blank;    // each is left black
    int rowCount;                // pixels drawn in all, -1 when not checked
    bool across;                 // check the pixels across the line
  };
  const int kMin = INT_MIN, kMax = INT_MAX;
  // Counts follow from the part on the screen: 320 to 639 is 320 pixels, 0 to 100 on the diagonal
  // is 101, and a thickness of 5 over the full width is 640 * 5. On the line past the corner x + y
  // is about -2146000000 throughout, so it never meets the screen.
  const Case cases[] = {
      {"horizontal, whole int range", kMin, 100, kMax, 100, 1, {{0, 100}, {320, 100}, {639, 100}}, {{320, 99}, {320, 101}}, 640, true},
      {"vertical, whole int range", 200, kMax, 200, kMin, 1, {{200, 0}, {200, 240}, {200, 479}}, {{199, 240}, {201, 240}}, 480, true},
      {"diagonal of 2e9", -1000000000, -1000000000, 1000000000, 1000000000, 1, {{0, 0}, {240, 240}, {479, 479}}, {{300, 200}}, 480, true},
      {"a billion long, shallow", -500000000, 0, 500000000, 479, 1, {{0, 240}, {320, 240}, {639, 240}}, {{320, 100}}, -1, false},
      {"from the screen to INT_MAX", 320, 240, kMax, 240, 1, {{320, 240}, {639, 240}}, {{319, 240}, {0, 240}}, 320, false},
      {"from INT_MIN to the screen", kMin, kMin, 100, 100, 1, {{0, 0}, {50, 50}, {100, 100}}, {{101, 101}}, 101, false},
      {"thick, whole int range", kMin, 300, kMax, 300, 5, {{0, 300}, {320, 298}, {320, 302}, {639, 300}}, {{320, 295}, {320, 305}}, 640 * 5, true},
      {"thick, vertical, whole int range", 400, kMin, 400, kMax, 3, {{400, 0}, {400, 479}, {399, 240}, {401, 240}}, {{396, 240}, {404, 240}}, 480 * 3, true},
      {"above the screen", kMin, -5, kMax, -5, 1, {}, {}, 0, false},
      {"thick, below the screen", kMin, kMax, kMax, kMax, 9, {}, {}, 0, false},
      {"past the corner", kMin, 1000000, 1000000, kMin, 1, {}, {}, 0, false},
      {"slanted, thickness 3", 20, 100, 620, 150, 3, {{320, 125}, {320, 123}, {320, 127}}, {{320, 120}, {320, 130}}, -1, true},
      {"slanted upwards, thickness 5", 20, 240, 620, 230, 5, {{320, 235}, {320, 233}, {320, 237}}, {{320, 229}, {320, 241}}, -1, true},
      {"steep, thickness 3", 100, 20, 150, 460, 3, {{125, 240}, {123, 240}, {127, 240}}, {{120, 240}, {130, 240}}, -1, true},
      {"45 degrees, thickness 3", 20, 20, 460, 460, 3, {{240, 240}, {238, 242}}, {{230, 250}}, -1, true},
      {"45 degrees, thickness 4 (the prototype's walls)", 460, 20, 20, 460, 4, {{240, 240}, {242, 242}}, {{250, 250}}, -1, true},
      {"slanted across the int range, thickness 3", -1000000000, -500000000, 1000000000, 500000000, 3, {{0, 0}, {320, 160}, {639, 320}}, {{320, 150}, {320, 170}}, -1, true},
  };
  const unsigned int yellow = GetColor(255, 255, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearDrawScreen();
    EXPECT_EQ(DrawLine(c.x1, c.y1, c.x2, c.y2, yellow, c.thickness), 0);
    for (const Point& p : c.drawn) {
      // Searches the 3 by 3 block around the point, so that rounding by one pixel does not count
      // as a miss.
      bool near = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) near = near || HeadlessPixel(p.x + dx, p.y + dy) == 0xFFFF00u;
      EXPECT_TRUE(near) << p.x << "," << p.y;
    }
    for (const Point& p : c.blank) EXPECT_EQ(HeadlessPixel(p.x, p.y), 0u) << p.x << "," << p.y;
    // Zero is a real check, that nothing at all was drawn; only -1 skips the count.
    if (c.rowCount >= 0) {
      int count = 0;
      for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) count += HeadlessPixel(x, y) != 0 ? 1 : 0;
      EXPECT_EQ(count, c.rowCount);
    }
    if (c.across) {
      // Along the major axis, away from the ends and the screen's edges.
      const double dx = static_cast<double>(c.x2) - c.x1, dy = static_cast<double>(c.y2) - c.y1;
      // The major axis is the one the line covers more of, so the slope stays within -1 to 1 and
      // the divisor is not zero for these lines. Exactly 45 degrees is checked by columns.
      const bool steep = std::fabs(dy) > std::fabs(dx);
      const double slope = steep ? dx / dy : dy / dx;
      // At 45 degrees a thickness of 3 gives 3 * 1.414 = 4.24, so at most 5 pixels. The small
      // subtraction keeps a product a hair above a whole number from being rounded up to the next.
      const double most = std::ceil(c.thickness * std::sqrt(1.0 + slope * slope) - 1e-9);
      const int majorSize = steep ? 480 : 640, minorSize = steep ? 640 : 480;
      // Kept as doubles, because with ends at INT_MIN and INT_MAX the sums below would overflow an
      // int.
      const double from = steep ? std::min(c.y1, c.y2) : std::min(c.x1, c.x2);
      const double to = steep ? std::max(c.y1, c.y2) : std::max(c.x1, c.x2);
      int checked = 0;
      std::string firstWrong;
      for (int major = 0; major < majorSize; ++major) {
        // Near its ends a thick line crosses a column only in part, so those are left out.
        if (major < from + most || major > to - most) continue;
        // The centre of the line in this column or row: for the line from (20, 100) to (620, 150),
        // column 320 gives 100 + 300 * 50 / 600 = 125.
        const double centre = steep ? c.x1 + (major - static_cast<double>(c.y1)) * slope
                                    : c.y1 + (major - static_cast<double>(c.x1)) * slope;
        // Skips places where the screen's edge could cut off part of the thickness.
        if (centre < most + 1 || centre > minorSize - most - 2) continue;
        int pixels = 0;
        for (int minor = 0; minor < minorSize; ++minor) {
          pixels += (steep ? HeadlessPixel(minor, major) : HeadlessPixel(major, minor)) != 0 ? 1 : 0;
        }
        ++checked;
        // Keeps only the first wrong column or row, so a bad line gives one message and not
        // hundreds.
        if (firstWrong.empty() && (pixels < c.thickness || pixels > most)) {
          firstWrong = (steep ? "row " : "column ") + std::to_string(major) + ": " + std::to_string(pixels) +
                       " pixels across";
        }
      }
      // Without this, a case whose columns were all skipped would pass unchecked.
      EXPECT_GT(checked, 100);
      EXPECT_EQ(firstWrong, "") << "not " << c.thickness << " to " << most;
    }
    // The log keeps the ends as passed.
    const DrawCall& call = HeadlessDrawLog().back();
    // The line is the last call logged, and its ends must not be replaced by ones clipped to the
    // screen.
    EXPECT_EQ(call.x, c.x1);
    EXPECT_EQ(call.y2, c.y2);
  }
}

TEST_F(Pictures, FlipShowsTheFrameAndMovesTheLog) {
  WriteBmp(dir_ + "/s.bmp", SolidPicture(4, 4, 0xFF112233u));
  const int h = LoadGraph("s.bmp");
  // A fixed clock makes time exact: one flip adds one step, 1000 + 16 = 1016.
  HeadlessSetClock(1000);
  HeadlessSetClockStep(16);
  ClearDrawScreen();
  DrawGraph(1, 2, h, TRUE);
  DrawRotaGraph(50, 60, 1.5, 0.25, h, FALSE, TRUE);
  DrawLine(1, 2, 3, 4, 0x123456u, 2);
  DrawCircle(5, 6, 7, 0x654321u, FALSE);
  // The clear and four drawings; loading a picture is not logged.
  ASSERT_EQ(HeadlessDrawLog().size(), 5u);
  // The picture at (1, 2) covers x 1 to 4, so (4, 2) is already drawn but must stay black on the
  // shown frame.
  EXPECT_EQ(HeadlessShownPixel(4, 2), 0u);  // not shown before the flip
  ScreenFlip();
  EXPECT_EQ(GetNowCount(), 1016);
  EXPECT_TRUE(HeadlessDrawLog().empty());
  const std::vector<DrawCall>& log = HeadlessLastFrameLog();
  // The flip adds itself as the sixth entry before the log moves over.
  ASSERT_EQ(log.size(), 6u);
  EXPECT_EQ(log[0].op, DrawOp::Clear);
  EXPECT_EQ(log[1].op, DrawOp::Graph);
  EXPECT_EQ(log[1].x, 1);
  EXPECT_EQ(log[1].y, 2);
  EXPECT_EQ(log[1].handle, h);
  EXPECT_EQ(log[1].trans, TRUE);
  EXPECT_EQ(log[2].op, DrawOp::RotaGraph);
  EXPECT_EQ(log[2].scale, 1.5);
  EXPECT_EQ(log[2].angle, 0.25);
  EXPECT_EQ(log[2].trans, FALSE);
  EXPECT_EQ(log[2].turn, TRUE);
  EXPECT_EQ(log[3].op, DrawOp::Line);
  EXPECT_EQ(log[3].x2, 3);
  EXPECT_EQ(log[3].y2, 4);
  EXPECT_EQ(log[3].color, 0x123456u);
  // The field a depends on the call: the thickness for a line, the radius for a circle.
  EXPECT_EQ(log[3].a, 2);
  EXPECT_EQ(log[4].op, DrawOp::Circle);
  EXPECT_EQ(log[4].a, 7);
  EXPECT_EQ(log[4].trans, FALSE);
  EXPECT_EQ(log[5].op, DrawOp::Flip);
  EXPECT_EQ(HeadlessShownPixel(4, 2), 0x112233u);
  EXPECT_EQ(HeadlessGetCounters().flips, 1);

  const std::string saved = dir_ + "/frame.png";
  // Saving and loading again must lose nothing. No flip follows, so the shown frame stays the
  // reference while the loaded picture is drawn to the new one.
  ASSERT_TRUE(HeadlessSaveShownFrame(saved));
  const int again = LoadGraph(saved.c_str());
  ASSERT_NE(again, -1);
  ClearDrawScreen();
  DrawGraph(0, 0, again, FALSE);
  // Every third pixel in both directions is enough to compare and keeps the loop short.
  for (int y = 0; y < 480; y += 3)
    for (int x = 0; x < 640; x += 3) ASSERT_EQ(HeadlessPixel(x, y), HeadlessShownPixel(x, y));
}

}  // namespace
