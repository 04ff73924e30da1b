// Text: widths in the default font, drawing with and without an edge, the
// shared font state, and the cache of rendered strings.
#include <SDL_ttf.h>

#include <cstring>
#include <filesystem>

#include "fixtures.h"
#include "platform/internal.h"

namespace {

class Text : public HeadlessTest {
 protected:
  // The box of pixels that are not black, within the screen.
  struct Box {
    int left = 10000, top = 10000, right = -1, bottom = -1;
    int count = 0;
  };
  static Box DrawnBox(uint32_t onlyColour = 0xFFFFFFFFu) {
    Box b;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        const uint32_t p = HeadlessPixel(x, y);
        if (p == 0 || (onlyColour != 0xFFFFFFFFu && p != onlyColour)) continue;
        b.left = std::min(b.left, x);
        b.top = std::min(b.top, y);
        b.right = std::max(b.right, x);
        b.bottom = std::max(b.bottom, y);
        ++b.count;
      }
    return b;
  }
};

const char kPush[] = "PUSH Z KEY";
const char kKana[] = "\x82\xa0\x82\xa2";  // two two-byte characters

TEST_F(Text, WidthCountsWholeCharactersWithinTheByteLimit) {
  const int full = GetDrawStringWidth(kPush, 10);
  ASSERT_GT(full, 40);
  EXPECT_LT(GetDrawStringWidth(kPush, 4), full);
  EXPECT_EQ(GetDrawStringWidth(kPush, 4), GetDrawStringWidth("PUSH", 4));
  EXPECT_EQ(GetDrawStringWidth(kPush, 0), 0);
  EXPECT_EQ(GetDrawStringWidth(kPush, 100), full);  // the text ends at its NUL
  EXPECT_EQ(GetDrawStringWidth(kPush, -1), -1);
  EXPECT_EQ(GetDrawStringWidth(nullptr, 3), -1);

  const int one = GetDrawStringWidth(kKana, 2);
  ASSERT_GT(one, 0);
  EXPECT_EQ(GetDrawStringWidth(kKana, 1), 0);    // a lead byte alone is left out
  EXPECT_EQ(GetDrawStringWidth(kKana, 3), one);  // the second pair is not split
  EXPECT_GT(GetDrawStringWidth(kKana, 4), one);
  // A full-width character is wider than a half-width letter.
  EXPECT_GT(one, GetDrawStringWidth("A", 1));
  // "A" then a pair cut by the limit: the width of "A" alone.
  EXPECT_EQ(GetDrawStringWidth("A\x82\xa0", 2), GetDrawStringWidth("A", 1));
}

TEST_F(Text, WidthFollowsTheDefaultFontState) {
  const int normal16 = GetDrawStringWidth(kPush, 10);
  SetFontSize(32);
  const int normal32 = GetDrawStringWidth(kPush, 10);
  EXPECT_NEAR(normal32, 2 * normal16, 6);
  SetFontThickness(9);
  const int bold32 = GetDrawStringWidth(kPush, 10);
  EXPECT_GE(bold32, normal32);
  ChangeFontType(DX_FONTTYPE_EDGE);
  EXPECT_EQ(GetDrawStringWidth(kPush, 10), bold32 + 4);  // the 2-pixel edge on both sides
  ChangeFontType(DX_FONTTYPE_NORMAL);
  EXPECT_EQ(GetDrawStringWidth(kPush, 10), bold32);
  // DxLib_End resets the state to its defaults: size 16, thickness 6, normal.
  DxLib_End();
  ASSERT_EQ(DxLib_Init(), 0);
  EXPECT_EQ(GetDrawStringWidth(kPush, 10), normal16);
}

// Bold and normal letters of one size come from two fonts, whichever of the two
// is opened first.
TEST_F(Text, BoldAndNormalOfOneSizeAreDrawnEachInItsOwnWeight) {
  const unsigned int white = GetColor(255, 255, 255);
  SetFontSize(32);
  const auto pixelsAt = [&](int thickness) {
    SetFontThickness(thickness);
    ClearDrawScreen();
    DrawString(10, 10, kPush, white);
    return DrawnBox().count;
  };
  const int normal = pixelsAt(6);
  const int bold = pixelsAt(9);
  EXPECT_GT(bold, normal + 100);
  // Bold first, in a fresh start whose fonts are all closed.
  DxLib_End();
  ASSERT_EQ(DxLib_Init(), 0);
  SetFontSize(32);
  EXPECT_EQ(pixelsAt(9), bold);
  EXPECT_EQ(pixelsAt(6), normal);
}

TEST_F(Text, DrawStringPutsTheLineBoxAtThePoint) {
  const unsigned int red = GetColor(255, 0, 0);
  SetFontSize(32);
  ClearDrawScreen();
  ASSERT_EQ(DrawString(100, 200, kPush, red), 0);
  const Box b = DrawnBox();
  const int width = GetDrawStringWidth(kPush, 10);
  ASSERT_GT(b.count, 100);
  EXPECT_GE(b.left, 100);
  EXPECT_LE(b.left, 104);
  EXPECT_GE(b.top, 200);
  EXPECT_LE(b.top, 210);
  EXPECT_LT(b.right, 100 + width);
  EXPECT_GT(b.right, 100 + width - 6);
  EXPECT_LT(b.bottom, 200 + 40);
  EXPECT_GT(DrawnBox(0xFF0000u).count, 50);  // the letters' own colour
  EXPECT_EQ(DrawString(0, 0, nullptr, red), -1);
  EXPECT_EQ(DrawString(0, 0, "", red), 0);
}

TEST_F(Text, EdgeIsDrawnInTheEdgeColour) {
  const unsigned int cyan = GetColor(0, 255, 255);
  const unsigned int green = GetColor(0, 255, 0);
  SetFontSize(30);
  SetFontThickness(9);
  ClearDrawScreen();
  DrawString(100, 100, "ALL CLEAR", cyan, green);
  EXPECT_EQ(DrawnBox(0x00FF00u).count, 0);  // the normal type draws no edge
  const Box plain = DrawnBox(0x00FFFFu);

  ChangeFontType(DX_FONTTYPE_EDGE);
  ClearDrawScreen();
  DrawString(100, 100, "ALL CLEAR", cyan, green);
  const Box edge = DrawnBox(0x00FF00u);
  const Box body = DrawnBox(0x00FFFFu);
  EXPECT_GT(edge.count, 100);
  EXPECT_GT(body.count, 100);
  const Box all = DrawnBox();
  // The edge surrounds the letters: the drawing starts at the point and grows by the edge.
  EXPECT_GE(all.left, 100);
  EXPECT_EQ(body.left, plain.left + 2);
  EXPECT_EQ(body.top, plain.top + 2);
  EXPECT_LT(all.right, 100 + GetDrawStringWidth("ALL CLEAR", 9));
  EXPECT_LE(edge.left, body.left - 1);
  EXPECT_GE(edge.right, body.right + 1);
  EXPECT_LE(edge.top, body.top - 1);
  EXPECT_GE(edge.bottom, body.bottom + 1);

  // Edge colour 0 (black on black) leaves the letters alone visible.
  ClearDrawScreen();
  DrawString(100, 100, "ALL CLEAR", cyan, 0);
  EXPECT_GT(DrawnBox(0x00FFFFu).count, 100);
}

TEST_F(Text, JapaneseTextIsDrawn) {
  const char caption[] = "\x83\x55\x83\x93\x83\x65\x83\x42\x83\x4a";
  ClearDrawScreen();
  ASSERT_EQ(DrawString(10, 10, caption, GetColor(255, 255, 255)), 0);
  const Box b = DrawnBox();
  EXPECT_GT(b.count, 60);
  EXPECT_GT(b.right - b.left, 50);  // five full-width letters of 16 pixels
}

TEST_F(Text, TextDrawnEveryFrameIsRasterisedOnce) {
  const unsigned int magenta = GetColor(255, 0, 255);
  SetFontSize(32);
  SetFontThickness(9);
  for (int frame = 0; frame < 300; ++frame) {
    ClearDrawScreen();
    DrawString(320 - GetDrawStringWidth(kPush, 10) / 2, 300, kPush, magenta, 0);
    ScreenFlip();
  }
  EXPECT_EQ(HeadlessGetCounters().textRasterised, 1);
  EXPECT_EQ(HeadlessGetCounters().textCacheHits, 299);
  // Another colour, size or type is another picture of the text.
  DrawString(0, 0, kPush, GetColor(1, 2, 3), 0);
  SetFontSize(31);
  DrawString(0, 0, kPush, magenta, 0);
  ChangeFontType(DX_FONTTYPE_EDGE);
  DrawString(0, 0, kPush, magenta, 0);
  EXPECT_EQ(HeadlessGetCounters().textRasterised, 4);
}

TEST_F(Text, CacheIsBoundedAndKeepsTheRecentlyUsed) {
  const unsigned int white = GetColor(255, 255, 255);
  DrawString(0, 0, "kept", white);
  for (int i = 0; i < 200; ++i) {
    DrawString(0, 0, std::to_string(i).c_str(), white);
    DrawString(0, 0, "kept", white);  // used every time, never evicted
  }
  EXPECT_EQ(HeadlessGetCounters().textRasterised, 201);
  DrawString(0, 0, "0", white);  // long evicted: rendered again
  EXPECT_EQ(HeadlessGetCounters().textRasterised, 202);
  DrawString(0, 0, "199", white);  // recent: still cached
  EXPECT_EQ(HeadlessGetCounters().textRasterised, 202);
}

size_t Occurrences(const std::string& text, const std::string& word) {
  size_t count = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++count;
  return count;
}

TEST_F(Text, WithoutAUsableFontNoTextIsDrawnAndThatIsSaidOnce) {
  WriteBytes(dir_ + "/broken.ttf", "not a font at all, though its name says so");
  WriteBytes(dir_ + "/empty.ttf", "");
  const struct {
    const char* what;
    std::string path;
  } cases[] = {{"missing file", dir_ + "/none.ttf"},
               {"not a font", dir_ + "/broken.ttf"},
               {"empty file", dir_ + "/empty.ttf"},
               {"a folder", dir_}};
  const unsigned int white = GetColor(255, 255, 255);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessSetFontFile(c.path);
    testing::internal::CaptureStderr();
    // Two texts a frame, as the game's screens draw them, for 300 frames.
    for (int frame = 0; frame < 300; ++frame) {
      ClearDrawScreen();
      SetFontSize(16 + frame % 3);
      EXPECT_EQ(GetDrawStringWidth(kPush, 10), -1);
      EXPECT_EQ(DrawString(100, 100, kPush, white), -1);
      EXPECT_EQ(DrawString(100, 200, kKana, white), -1);
      ScreenFlip();
    }
    const std::string complaints = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Occurrences(complaints, "platform: "), 1u) << complaints;
    EXPECT_EQ(Occurrences(complaints, "no usable font"), 1u) << complaints;
    EXPECT_EQ(DrawnBox().count, 0);
    // The log still records what the program asked for.
    EXPECT_EQ(HeadlessLastFrameLog().size(), 4u);
  }
  // With a font again, text is back.
  HeadlessSetFontFile("");
  SetFontSize(16);
  EXPECT_GT(GetDrawStringWidth(kPush, 10), 40);
  ClearDrawScreen();
  EXPECT_EQ(DrawString(100, 100, kPush, white), 0);
  EXPECT_GT(DrawnBox().count, 50);
}

TEST_F(Text, LogRecordsTheFontStateOfEachString) {
  ClearDrawScreen();
  DrawString(1, 2, kPush, 0x123456u, 0x654321u);
  SetFontSize(100);
  SetFontThickness(9);
  ChangeFontType(DX_FONTTYPE_EDGE);
  DrawString(3, 4, "GAMEOVER", 0xFF0000u, 0);
  const std::vector<DrawCall>& log = HeadlessDrawLog();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[1].op, DrawOp::String);
  EXPECT_EQ(log[1].text, kPush);
  EXPECT_EQ(log[1].color, 0x123456u);
  EXPECT_EQ(log[1].a, 0x654321);
  EXPECT_EQ(log[1].fontSize, 16);
  EXPECT_EQ(log[1].fontThickness, 6);
  EXPECT_EQ(log[1].fontType, DX_FONTTYPE_NORMAL);
  EXPECT_EQ(log[2].x, 3);
  EXPECT_EQ(log[2].y, 4);
  EXPECT_EQ(log[2].fontSize, 100);
  EXPECT_EQ(log[2].fontThickness, 9);
  EXPECT_EQ(log[2].fontType, DX_FONTTYPE_EDGE);
}

// The fonts of the IPA Gothic package: fixed-width and proportional letters.
const char kIpaGothic[] = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
const char kIpaPGothic[] = "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf";

TEST_F(Text, WidthsAndRenderingsFollowTheFontFile) {
  if (!std::filesystem::exists(kIpaGothic) || !std::filesystem::exists(kIpaPGothic)) {
    GTEST_SKIP() << "fonts-ipafont-gothic is not installed";
  }
  const unsigned int white = GetColor(255, 255, 255);
  HeadlessSetFontFile(kIpaGothic);
  const int fixed = GetDrawStringWidth(kPush, 10);
  ClearDrawScreen();
  DrawString(0, 0, kPush, white);
  const int fixedRight = DrawnBox().right;
  HeadlessSetFontFile(kIpaPGothic);
  const int proportional = GetDrawStringWidth(kPush, 10);
  ClearDrawScreen();
  DrawString(0, 0, kPush, white);
  const int proportionalRight = DrawnBox().right;
  EXPECT_NE(proportional, fixed);
  EXPECT_NE(proportionalRight, fixedRight);
  EXPECT_EQ(HeadlessGetCounters().textRasterised, 2);
  // And back: the first font's widths again.
  HeadlessSetFontFile(kIpaGothic);
  EXPECT_EQ(GetDrawStringWidth(kPush, 10), fixed);
}

// A program that uses SDL_ttf itself, and draws its own text with it.
bool ProgramDrawsText() {
  TTF_Font* font = TTF_OpenFont(kIpaGothic, 20);
  if (font == nullptr) return false;
  SDL_Surface* text = TTF_RenderUTF8_Blended(font, "own text", SDL_Color{255, 255, 255, 255});
  const bool drawn = text != nullptr && text->w > 20;
  if (text != nullptr) SDL_FreeSurface(text);
  TTF_CloseFont(font);
  return drawn;
}

void PlatformDrawsText() {
  ClearDrawScreen();
  ASSERT_EQ(DrawString(10, 10, kPush, GetColor(255, 255, 255)), 0);
  EXPECT_GT(GetDrawStringWidth(kPush, 10), 40);
}

// SDL_ttf counts its users: the program's reference and the platform's are
// each given back by their owner, in either order.
TEST(TextLibrary, AProgramThatUsesSdlTtfItselfKeepsItsOwnReference) {
  if (!std::filesystem::exists(kIpaGothic)) GTEST_SKIP() << "fonts-ipafont-gothic is not installed";
  ASSERT_EQ(TTF_WasInit(), 0);
  {
    SCOPED_TRACE("the program's reference around the platform's life");
    ASSERT_EQ(TTF_Init(), 0);
    HeadlessEnable();
    ASSERT_EQ(DxLib_Init(), 0);
    PlatformDrawsText();
    EXPECT_TRUE(ProgramDrawsText());
    DxLib_End();
    EXPECT_EQ(TTF_WasInit(), 1);
    EXPECT_TRUE(ProgramDrawsText());
    TTF_Quit();
    EXPECT_EQ(TTF_WasInit(), 0);
  }
  {
    SCOPED_TRACE("the program's reference within the platform's life, taken before its first text");
    HeadlessEnable();
    ASSERT_EQ(DxLib_Init(), 0);
    ASSERT_EQ(TTF_Init(), 0);
    PlatformDrawsText();
    EXPECT_TRUE(ProgramDrawsText());
    TTF_Quit();
    // The platform's fonts, open since before, still draw, and new ones open.
    PlatformDrawsText();
    SetFontSize(24);
    PlatformDrawsText();
    DxLib_End();
    EXPECT_EQ(TTF_WasInit(), 0);
  }
}

// The conversion into a fixed buffer (the message box's, when no memory can be
// had) keeps whole characters: what fits of the text, never a part of one.
TEST(TextConversion, IntoABufferKeepsWholeCharacters) {
  const char sjis[] = "A\xb1\x83\x55\x8a\xbf";  // A, a half-width katakana, ザ, a kanji
  const std::string whole = plat::SjisToUtf8(sjis, sizeof sjis - 1);
  ASSERT_EQ(whole, "Aｱザ漢");
  for (size_t capacity = 1; capacity <= whole.size() + 2; ++capacity) {
    SCOPED_TRACE(capacity);
    char out[32];
    std::memset(out, 'Z', sizeof out);
    const size_t written = plat::SjisToUtf8Into(sjis, sizeof sjis - 1, out, capacity);
    EXPECT_LT(written, capacity);
    EXPECT_EQ(out[written], '\0');
    EXPECT_EQ(std::string(out, written), whole.substr(0, written));
    // Cut before a character, never inside one.
    EXPECT_TRUE(written == whole.size() || (static_cast<uint8_t>(whole[written]) & 0xC0) != 0x80);
    // As much as fits: the next character would not.
    if (written < whole.size()) {
      size_t next = written + 1;
      while (next < whole.size() && (static_cast<uint8_t>(whole[next]) & 0xC0) == 0x80) ++next;
      EXPECT_GT(next, capacity - 1);
    }
  }
}

}  // namespace
