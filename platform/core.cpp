// The life cycle of the platform (DxLib_Init, DxLib_End) and its shared state,
// its failure messages, the clock, and the program's icon resources.
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/internal.h"

namespace plat {

Runtime g_rt;
Settings g_settings;

void Complain(const char* what, const char* detail) {
  std::fprintf(stderr, "platform: %s: %s\n", what, detail != nullptr ? detail : "(null)");
}

namespace {

// Closes the window and frees the drawing screen and the controller; the
// runtime state goes back to that of a platform never started.
void ReleaseRuntime() {
  // Each pointer is tested because DxLib_Init also calls this after a start that failed half way.
  // The texture goes before its renderer and the renderer before its window, since SDL frees a
  // renderer's textures along with it.
  CloseController();
  if (g_rt.presentTexture != nullptr) SDL_DestroyTexture(g_rt.presentTexture);
  if (g_rt.windowRenderer != nullptr) SDL_DestroyRenderer(g_rt.windowRenderer);
  if (g_rt.window != nullptr) SDL_DestroyWindow(g_rt.window);
  if (g_rt.backRenderer != nullptr) SDL_DestroyRenderer(g_rt.backRenderer);
  if (g_rt.back != nullptr) SDL_FreeSurface(g_rt.back);
  if (g_rt.shown != nullptr) SDL_FreeSurface(g_rt.shown);
  g_rt = Runtime{};
}

// ---- Icon resources -------------------------------------------------------

struct IconResource {
  int id = 0;
  const unsigned char* bytes = nullptr;
  size_t size = 0;
};
constexpr int kMaxIconResources = 32;
// Filled by static initialisers, so it must be constant-initialised.
IconResource g_iconResources[kMaxIconResources];
int g_iconResourceCount = 0;

}  // namespace

// Linear search by id; RegisterIconResource keeps ids unique, so the first match is the only one.
// When the id is absent the result is null and *size is left untouched.
const unsigned char* FindIconResource(int id, size_t* size) {
  for (int i = 0; i < g_iconResourceCount; ++i) {
    if (g_iconResources[i].id == id) {
      *size = g_iconResources[i].size;
      return g_iconResources[i].bytes;
    }
  }
  return nullptr;
}

void ApplyWindowIcon() {
  size_t size = 0;
  const unsigned char* bytes = FindIconResource(g_settings.iconId, &size);
  if (bytes == nullptr || g_rt.window == nullptr) return;
  IconPicture picture;
  if (!DecodeLargestIconPicture(bytes, size, &picture)) {
    Complain("icon resource cannot be decoded", std::to_string(g_settings.iconId));
    return;
  }
  // The surface borrows the pixels of picture instead of copying them, so picture must outlive it.
  // A row is width * 4 bytes: 32 pixels take 128.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      picture.argb.data(), picture.width, picture.height, 32, picture.width * 4,
      SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return;
  SDL_SetWindowIcon(g_rt.window, surface);
  SDL_FreeSurface(surface);
}

}  // namespace plat

using namespace plat;

// Stores the pointer, not a copy, so the bytes must stay valid as long as the icon may be looked
// up. A known id is replaced in place, even when the table is full; a new id then gets -1.
int RegisterIconResource(int id, const unsigned char* icoBytes, std::size_t size) {
  if (icoBytes == nullptr) return -1;
  for (int i = 0; i < g_iconResourceCount; ++i) {
    if (g_iconResources[i].id == id) {
      g_iconResources[i].bytes = icoBytes;
      g_iconResources[i].size = size;
      return 0;
    }
  }
  if (g_iconResourceCount >= kMaxIconResources) return -1;
  g_iconResources[g_iconResourceCount++] = IconResource{id, icoBytes, size};
  return 0;
}

// An unknown id returns -1 and leaves the earlier choice in force, so the resource must be
// registered first. Without a window the id is only remembered in g_settings.
int SetWindowIconID(int id) {
  if (HeadlessCounters* n = Counters()) n->iconId = id;
  size_t size = 0;
  if (FindIconResource(id, &size) == nullptr) {
    Complain("no icon resource", std::to_string(id));
    return -1;
  }
  g_settings.iconId = id;
  if (g_rt.window != nullptr) ApplyWindowIcon();
  return 0;
}

// Returns 0 on success and also when already started, in which case nothing is reset. g_settings
// is not cleared here, so choices made before the start survive it; DxLib_End is what drops them.
int DxLib_Init() {
  if (HeadlessCounters* n = Counters()) n->initCalls += 1;
  if (g_rt.initialised) return 0;
  g_rt = Runtime{};
  g_rt.headless = g_hl.active;
  g_keys.fill(0);
  g_padBits = 0;
  g_font = FontState{};

  if (g_rt.headless) {
    if (!CreateBackBuffer()) {
      Complain("cannot create the drawing screen", SDL_GetError());
      ReleaseRuntime();
      return -1;
    }
    g_rt.shown = SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, 32,
                                                SDL_PIXELFORMAT_RGB888);
    if (g_rt.shown != nullptr) SDL_FillRect(g_rt.shown, nullptr, 0);
    g_rt.initialised = true;
    return 0;
  }

  const bool driversNamed = LeaveOutUnnamedWayland();
  const int sdl = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
  // Back to what the user asked for (nothing), which OnlyAnInvisibleDriver reads.
  if (driversNamed) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  if (sdl != 0) {
    Complain("no display", SDL_GetError());
    return -1;
  }
  if (OnlyAnInvisibleDriver()) {
    ComplainNoDisplay();
    SDL_Quit();
    return -1;
  }
  // The window is tried only once the back buffer exists.
  if (!CreateBackBuffer() || !OpenWindow()) {
    ReleaseText();
    ReleaseRuntime();
    SDL_Quit();
    return -1;
  }
  OpenFirstController();
  g_rt.initialised = true;
  return 0;
}

int DxLib_End() {
  if (HeadlessCounters* n = Counters()) n->endCalls += 1;
  if (!g_rt.initialised) return 0;
  // Read now because ReleaseRuntime resets g_rt. SDL_Quit must match the SDL_Init of the start,
  // which the headless path skips.
  const bool headless = g_rt.headless;
  // Pictures are held in g_rt and drawn through its back renderer, so they are released before
  // ReleaseRuntime clears both.
  ReleaseGraphs();
  ReleaseFiles();
  ReleaseText();
  ReleaseRuntime();
  if (!headless) SDL_Quit();
  g_settings = Settings{};
  g_font = FontState{};
  g_keys.fill(0);
  g_padBits = 0;
  return 0;
}

int GetNowCount(int /*useHighResolution*/) {
  if (g_hl.active) return static_cast<int>(g_hl.clock);
  timespec ts{};
  if (clock_gettime(CLOCK_BOOTTIME, &ts) != 0) clock_gettime(CLOCK_MONOTONIC, &ts);
  // 12 s and 345678901 ns give 12000 + 345 = 12345. The returned int turns negative after 2^31 ms,
  // about 24.8 days, and wraps fully after about 49.7, so times should be compared by wrapped
  // differences.
  const uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
  // The low 32 bits, read as a signed int (two's complement).
  return static_cast<int>(static_cast<uint32_t>(ms));
}
