// One frame of the game's kind drawn through the platform's headless mode,
// against the same frame drawn with raw SDL calls on the same kind of surface:
// clear, a 640 by 480 background, 60 sprites of 64 by 64 turned and mirrored,
// two texts (one with an edge), flip. BM_PlatformVersusRawSdl reports the
// ratio of the two in one run (counter "ratio").
#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <fontconfig/fontconfig.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/headless.h"
#include "platform/platform.h"

namespace {

// SpriteX and SpriteY lay these out as ten columns by six rows, with centres from (40, 60) to
// (580, 410).
constexpr int kSprites = 60;
const char kTitleText[] = "PUSH Z KEY";
const char kClearText[] = "ALL CLEAR";

// Writes the two bitmaps into a fresh temporary folder, which the destructor removes with
// everything in it. Both sides load the same files, so they draw the same pixels.
struct Pictures {
  std::string folder;
  Pictures() {
    // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/vorlith-bench-XXXXXX";
    folder = mkdtemp(pattern);
    SDL_Surface* back = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 24, SDL_PIXELFORMAT_RGB24);
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        // Rows are stepped by pitch, because a surface may pad its rows beyond width times 3
        // bytes.
        auto* p = static_cast<uint8_t*>(back->pixels) + y * back->pitch + x * 3;
        p[0] = static_cast<uint8_t>(x);
        p[1] = static_cast<uint8_t>(y);
        // The casts keep the low byte, so x = 300 is stored as 44 and the pattern repeats every
        // 256 pixels.
        p[2] = static_cast<uint8_t>(x ^ y);
      }
    SDL_SaveBMP(back, (folder + "/back.bmp").c_str());
    SDL_FreeSurface(back);
    SDL_Surface* sprite = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 24, SDL_PIXELFORMAT_RGB24);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        auto* p = static_cast<uint8_t*>(sprite->pixels) + y * sprite->pitch + x * 3;
        // A disc of radius 30 around (32, 32). Outside it the colour is 255, 0, 255, which
        // LoadKeyed makes transparent; inside, blue is 80, so no disc pixel can match that key.
        const bool inside = (x - 32) * (x - 32) + (y - 32) * (y - 32) < 900;
        p[0] = inside ? static_cast<uint8_t>(x * 4) : 255;
        p[1] = inside ? static_cast<uint8_t>(y * 4) : 0;
        p[2] = inside ? 80 : 255;
      }
    SDL_SaveBMP(sprite, (folder + "/sprite.bmp").c_str());
    SDL_FreeSurface(sprite);
  }
  ~Pictures() { std::filesystem::remove_all(folder); }
};

// Built on the first call, which comes from a frame's constructor and so before the timed loop,
// and kept until the program exits.
const Pictures& BenchPictures() {
  static const Pictures pictures;
  return pictures;
}

// Radians: sprite 1 starts at 0.37, about 21 degrees, and each frame adds 0.05.
double SpriteAngle(int i, int frame) { return (i * 0.37 + frame * 0.05); }
// The remainder picks the column and the quotient the row: sprite 23 is centred at x = 40 + 3 * 60
// = 220, y = 60 + 2 * 70 = 200.
int SpriteX(int i) { return 40 + (i % 10) * 60; }
int SpriteY(int i) { return 60 + (i / 10) * 70; }

// ---- Through the platform ------------------------------------------------------

struct PlatformFrame {
  int back = -1, sprite = -1;
  int frame = 0;
  PlatformFrame() {
    HeadlessEnable();
    // Set before the loads below, which name the pictures relative to this folder.
    HeadlessSetFileRoot(BenchPictures().folder);
    HeadlessSetClockStep(16);
    DxLib_Init();
    SetDrawScreen(DX_SCREEN_BACK);
    back = LoadGraph("back.bmp");
    sprite = LoadGraph("sprite.bmp");
  }
  ~PlatformFrame() { DxLib_End(); }
  void Draw() {
    ClearDrawScreen();
    DrawGraph(0, 0, back, FALSE);
    for (int i = 0; i < kSprites; ++i) {
      // The position is the sprite's centre, and odd sprites are mirrored, as in RawFrame::Draw.
      DrawRotaGraph(SpriteX(i), SpriteY(i), 1.0, SpriteAngle(i, frame), sprite, TRUE, i & 1);
    }
    SetFontSize(32);
    SetFontThickness(9);
    ChangeFontType(DX_FONTTYPE_NORMAL);
    // 10 is the text's length in bytes and must change with kTitleText. Subtracting half the drawn
    // width centres the text on x = 320.
    DrawString(320 - GetDrawStringWidth(kTitleText, 10) / 2, 300, kTitleText, GetColor(255, 0, 255), 0);
    SetFontSize(30);
    ChangeFontType(DX_FONTTYPE_EDGE);
    DrawString(120 - GetDrawStringWidth(kClearText, 9) / 2, 120, kClearText, GetColor(0, 255, 255), 0);
    ScreenFlip();
    ++frame;
  }
};

// ---- Raw SDL -------------------------------------------------------------------------

std::string FontPath() {
  FcInit();
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("IPAGothic"));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  // Fontconfig returns the closest font it has, so the result may be another family when the named
  // one is not installed.
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcChar8* file = nullptr;
  std::string path;
  // The string belongs to match, so it is copied into path before match is destroyed. Without a
  // match the path stays empty.
  if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) path = reinterpret_cast<char*>(file);
  if (match != nullptr) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return path;
}

SDL_Texture* LoadKeyed(SDL_Renderer* renderer, const std::string& path) {
  SDL_Surface* loaded = SDL_LoadBMP(path.c_str());
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  for (int y = 0; y < argb->h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(argb->pixels) + y * argb->pitch);
    // The key colour gets alpha 0 and everything else alpha 255: 0xFFFF00FF becomes 0x00FF00FF,
    // while 0xFF102030 stays as it is.
    for (int x = 0; x < argb->w; ++x) row[x] = (row[x] & 0xFFFFFFu) == 0xFF00FFu ? 0xFF00FFu : (row[x] | 0xFF000000u);
  }
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, argb);
  SDL_FreeSurface(argb);
  return texture;
}

// The software renderer draws into back, and copying back to shown plays the part of the flip.
// Textures and text are prepared in the constructor, so Draw does only per-frame work.
struct RawFrame {
  SDL_Surface* back = nullptr;
  SDL_Surface* shown = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* background = nullptr;
  SDL_Texture* sprite = nullptr;
  SDL_Texture* title = nullptr;
  SDL_Texture* clear = nullptr;
  SDL_Rect titleRect{}, clearRect{};
  int frame = 0;
  RawFrame() {
    back = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_RGB888);
    shown = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_RGB888);
    renderer = SDL_CreateSoftwareRenderer(back);
    background = LoadKeyed(renderer, BenchPictures().folder + "/back.bmp");
    SDL_SetTextureBlendMode(background, SDL_BLENDMODE_NONE);
    sprite = LoadKeyed(renderer, BenchPictures().folder + "/sprite.bmp");
    SDL_SetTextureBlendMode(sprite, SDL_BLENDMODE_BLEND);
    TTF_Init();
    const std::string font = FontPath();
    TTF_Font* f32 = TTF_OpenFont(font.c_str(), 32);
    TTF_Font* f30 = TTF_OpenFont(font.c_str(), 30);
    // Style and outline are settings of the font handle, so the edge needs its own handle beside
    // the plain one of the same size.
    TTF_Font* f30edge = TTF_OpenFont(font.c_str(), 30);
    TTF_SetFontStyle(f32, TTF_STYLE_BOLD);
    TTF_SetFontStyle(f30, TTF_STYLE_BOLD);
    TTF_SetFontStyle(f30edge, TTF_STYLE_BOLD);
    TTF_SetFontOutline(f30edge, 2);
    // Rendered once, as a game drawing fixed texts would keep them.
    SDL_Surface* t = TTF_RenderUTF8_Blended(f32, kTitleText, SDL_Color{255, 0, 255, 255});
    title = SDL_CreateTextureFromSurface(renderer, t);
    titleRect = {320 - t->w / 2, 300, t->w, t->h};
    SDL_FreeSurface(t);
    SDL_Surface* edge = TTF_RenderUTF8_Blended(f30edge, kClearText, SDL_Color{0, 0, 0, 255});
    SDL_Surface* body = TTF_RenderUTF8_Blended(f30, kClearText, SDL_Color{0, 255, 255, 255});
    // The outline adds 2 pixels on each side of the glyphs, so the body is offset by (2, 2) to sit
    // in the middle of its edge.
    SDL_Rect at{2, 2, body->w, body->h};
    SDL_BlitSurface(body, nullptr, edge, &at);
    clear = SDL_CreateTextureFromSurface(renderer, edge);
    clearRect = {120 - edge->w / 2, 120, edge->w, edge->h};
    SDL_FreeSurface(edge);
    SDL_FreeSurface(body);
    TTF_CloseFont(f32);
    TTF_CloseFont(f30);
    TTF_CloseFont(f30edge);
  }
  ~RawFrame() {
    SDL_DestroyTexture(background);
    SDL_DestroyTexture(sprite);
    SDL_DestroyTexture(title);
    SDL_DestroyTexture(clear);
    // The textures belong to the renderer and go before it; the renderer draws into back, so it
    // goes before that surface.
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(back);
    SDL_FreeSurface(shown);
    TTF_Quit();
  }
  void Draw() {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, background, nullptr, nullptr);
    for (int i = 0; i < kSprites; ++i) {
      // SDL wants the top left corner, so half of 64 is taken from the centre.
      const SDL_Rect dst{SpriteX(i) - 32, SpriteY(i) - 32, 64, 64};
      // SDL takes degrees, hence the conversion from radians. The null centre turns the sprite
      // about the middle of dst.
      SDL_RenderCopyEx(renderer, sprite, nullptr, &dst, SpriteAngle(i, frame) * 180.0 / M_PI, nullptr,
                       (i & 1) != 0 ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    }
    SDL_RenderCopy(renderer, title, nullptr, &titleRect);
    SDL_RenderCopy(renderer, clear, nullptr, &clearRect);
    // SDL may queue drawing commands; without the flush the copy below could miss some of this
    // frame.
    SDL_RenderFlush(renderer);
    // One block copy suffices because both surfaces share size and format, and so the same pitch.
    std::memcpy(shown->pixels, back->pixels, static_cast<size_t>(back->pitch) * 480);
    ++frame;
  }
};

void BM_PlatformFrame(benchmark::State& state) {
  PlatformFrame frame;
  for (auto _ : state) frame.Draw();
  // Reads a shown pixel after the loop so that the drawing has a used result.
  benchmark::DoNotOptimize(HeadlessShownPixel(320, 240));
}
BENCHMARK(BM_PlatformFrame);

void BM_RawSdlFrame(benchmark::State& state) {
  RawFrame frame;
  for (auto _ : state) frame.Draw();
  benchmark::DoNotOptimize(frame.shown->pixels);
}
BENCHMARK(BM_RawSdlFrame);

// Both frames in turn in every iteration; "ratio" is the platform's time over raw SDL's.
void BM_PlatformVersusRawSdl(benchmark::State& state) {
  // Both counters start at 0 and advance once per iteration, so the two sides draw the same angles
  // each time.
  PlatformFrame platform;
  RawFrame raw;
  using Clock = std::chrono::steady_clock;
  Clock::duration platformTime{}, rawTime{};
  for (auto _ : state) {
    // Taking turns within an iteration lets slow changes in machine speed fall on both sides
    // alike. The middle reading ends one span and starts the other.
    const auto t0 = Clock::now();
    platform.Draw();
    const auto t1 = Clock::now();
    raw.Draw();
    const auto t2 = Clock::now();
    platformTime += t1 - t0;
    rawTime += t2 - t1;
  }
  // A ratio of summed times, not a mean of per-frame ratios: 3 s against 2 s gives 1.5, and above
  // 1 the platform is the slower.
  state.counters["ratio"] = std::chrono::duration<double>(platformTime).count() /
                            std::chrono::duration<double>(rawTime).count();
}
BENCHMARK(BM_PlatformVersusRawSdl);

}  // namespace
