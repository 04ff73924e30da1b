// The window: opening it windowed or full screen with its caption, the drawing
// screen behind it, showing that screen paced to the display's refresh, and the
// check that the display SDL reached is one that somebody can see.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "platform/internal.h"

namespace plat {
namespace {

// The file name of the running program, in the buffer.
const char* ProgramName(char (&path)[4096]) {
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "vorlith";
  path[n] = '\0';
  const char* slash = std::strrchr(path, '/');
  return slash != nullptr ? slash + 1 : path;
}

// Sleeps for what is left of the display's frame period since the last flip.
// With a synchronised present this is (almost) nothing; without one it keeps
// the loop at the refresh rate instead of spinning a core.
void PaceFrame() {
  const uint64_t frequency = SDL_GetPerformanceFrequency();
  const uint64_t now = SDL_GetPerformanceCounter();
  const double elapsed = static_cast<double>(now - g_rt.lastFlipTicks) / static_cast<double>(frequency);
  // A little short of the period, so that a synchronised present never loses a frame to it.
  const double target = g_rt.framePeriodSeconds * 0.95;
  if (elapsed < target) {
    SDL_Delay(static_cast<Uint32>((target - elapsed) * 1000.0));
  }
  g_rt.lastFlipTicks = SDL_GetPerformanceCounter();
}

}  // namespace

bool CreateBackBuffer() {
  g_rt.back = SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, 32,
                                             SDL_PIXELFORMAT_RGB888);
  if (g_rt.back == nullptr) return false;
  SDL_FillRect(g_rt.back, nullptr, 0);
  g_rt.backRenderer = SDL_CreateSoftwareRenderer(g_rt.back);
  return g_rt.backRenderer != nullptr;
}

bool OpenWindow() {
  const bool windowed = g_settings.windowed != FALSE;
  Uint32 flags = SDL_WINDOW_SHOWN;
  int width = kScreenWidth;
  int height = kScreenHeight;
  if (!windowed) {
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
      width = desktop.w;
      height = desktop.h;
    }
  }
  char programPath[4096];
  const char* caption = g_settings.captionSet ? g_settings.captionUtf8.c_str() : ProgramName(programPath);
  g_rt.window = SDL_CreateWindow(caption, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 width, height, flags);
  if (g_rt.window == nullptr) {
    Complain("cannot open the window", SDL_GetError());
    return false;
  }
  ApplyWindowIcon();

  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");
  g_rt.windowRenderer = SDL_CreateRenderer(g_rt.window, -1, SDL_RENDERER_PRESENTVSYNC);
  if (g_rt.windowRenderer == nullptr) {
    g_rt.windowRenderer = SDL_CreateRenderer(g_rt.window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (g_rt.windowRenderer == nullptr) {
    Complain("no renderer for the window", SDL_GetError());
    return false;
  }
  // The 640 by 480 picture is scaled to the window, keeping its shape; the
  // rest of the window stays black.
  SDL_RenderSetLogicalSize(g_rt.windowRenderer, kScreenWidth, kScreenHeight);
  g_rt.presentTexture = SDL_CreateTexture(g_rt.windowRenderer, SDL_PIXELFORMAT_RGB888,
                                          SDL_TEXTUREACCESS_STREAMING, kScreenWidth,
                                          kScreenHeight);
  if (g_rt.presentTexture == nullptr) {
    Complain("no texture for the screen", SDL_GetError());
    return false;
  }
  SDL_SetTextureScaleMode(g_rt.presentTexture, SDL_ScaleModeNearest);

  int refresh = 0;
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(g_rt.window);
  if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0) refresh = mode.refresh_rate;
  if (refresh <= 0) refresh = 60;
  g_rt.framePeriodSeconds = 1.0 / refresh;
  g_rt.lastFlipTicks = SDL_GetPerformanceCounter();
  SDL_ShowCursor(windowed ? SDL_ENABLE : SDL_DISABLE);
  return true;
}

// True when SDL settled on a video driver whose window nobody sees (offscreen
// or dummy) that SDL_VIDEODRIVER did not name: with no display to reach, SDL
// falls back to these, and the program would then run with no window and no
// input, never to be stopped.
bool OnlyAnInvisibleDriver() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr) return false;
  if (SDL_strcasecmp(driver, "offscreen") != 0 && SDL_strcasecmp(driver, "dummy") != 0) return false;
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);  // the variable SDL_VIDEODRIVER, or the hint
  if (asked == nullptr) return true;
  // The variable may name several drivers, separated by commas.
  const size_t length = std::strlen(driver);
  for (const char* name = asked;; ++name) {
    const char* end = std::strchr(name, ',');
    if (end == nullptr) end = name + std::strlen(name);
    if (static_cast<size_t>(end - name) == length && SDL_strncasecmp(name, driver, length) == 0) return false;
    if (*end == '\0') return true;
    name = end;
  }
}

// SDL tries its Wayland driver whenever X11 cannot be reached, even where no
// Wayland display is named; libwayland then prints a line of its own (about
// XDG_RUNTIME_DIR, when that is unset) before the program's one line. Where
// neither WAYLAND_DISPLAY nor WAYLAND_SOCKET names a display and no driver was
// asked for, this names SDL's drivers in SDL's own order but for Wayland, for
// the time of SDL_Init; returns whether it did.
bool LeaveOutUnnamedWayland() {
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if ((asked != nullptr && asked[0] != '\0') || Named("WAYLAND_DISPLAY") || Named("WAYLAND_SOCKET")) return false;
  // A list too long for the buffer (no SDL has that many drivers) leaves SDL's own choice.
  char drivers[512] = "";
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const char* driver = SDL_GetVideoDriver(i);
    if (driver == nullptr || SDL_strcasecmp(driver, "wayland") == 0) continue;
    if (drivers[0] != '\0' && SDL_strlcat(drivers, ",", sizeof drivers) >= sizeof drivers) return false;
    if (SDL_strlcat(drivers, driver, sizeof drivers) >= sizeof drivers) return false;
  }
  return SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers) == SDL_TRUE;
}

bool Named(const char* variable) {
  const char* value = SDL_getenv(variable);
  return value != nullptr && value[0] != '\0';
}

// The one line that tells a user without a display what is wrong and what to do.
void ComplainNoDisplay() {
  const char* display = SDL_getenv("DISPLAY");
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  const bool hasDisplay = Named("DISPLAY");
  const bool hasWayland = Named("WAYLAND_DISPLAY");
  std::string what;
  if (!hasDisplay && !hasWayland) {
    what = "neither DISPLAY nor WAYLAND_DISPLAY is set";
  } else {
    what = "cannot reach";
    if (hasDisplay) what += std::string(" the X server DISPLAY=") + display;
    if (hasDisplay && hasWayland) what += " nor";
    if (hasWayland) what += std::string(" the Wayland compositor WAYLAND_DISPLAY=") + wayland;
  }
  std::fprintf(stderr,
               "platform: no display to open the window on: %s; start the program in a desktop "
               "session, or set DISPLAY to a running X server\n",
               what.c_str());
}

}  // namespace plat

using namespace plat;

int SetMainWindowText(const char* sjisText) try {
  if (sjisText == nullptr) return -1;
  if (HeadlessCounters* n = Counters()) n->caption = sjisText;
  g_settings.captionUtf8 = SjisToUtf8(sjisText, std::strlen(sjisText));
  g_settings.captionSet = true;
  if (g_rt.window != nullptr) SDL_SetWindowTitle(g_rt.window, g_settings.captionUtf8.c_str());
  return 0;
} catch (const std::bad_alloc&) {
  // Only the new caption's conversion can fail: the caption stays as it was.
  Complain("window caption cannot be set", "out of memory");
  return -1;
}

int ChangeWindowMode(int windowed) {
  if (HeadlessCounters* n = Counters()) {
    n->windowModeCalls += 1;
    n->windowed = windowed;
  }
  g_settings.windowed = windowed;
  return 0;
}

int ScreenFlip() {
  if (!g_rt.initialised) return -1;
  if (HeadlessCounters* n = Counters()) n->flips += 1;
  SDL_RenderFlush(g_rt.backRenderer);
  if (g_rt.headless) {
    g_hl.log.push_back({.op = DrawOp::Flip});
    g_hl.clock += g_hl.clockStep;
    if (g_rt.shown != nullptr) {
      std::memcpy(g_rt.shown->pixels, g_rt.back->pixels,
                  static_cast<size_t>(g_rt.back->pitch) * kScreenHeight);
    }
    g_hl.lastFrameLog.swap(g_hl.log);
    g_hl.log.clear();
    return 0;
  }
  SDL_UpdateTexture(g_rt.presentTexture, nullptr, g_rt.back->pixels, g_rt.back->pitch);
  SDL_SetRenderDrawColor(g_rt.windowRenderer, 0, 0, 0, 255);
  SDL_RenderClear(g_rt.windowRenderer);
  SDL_RenderCopy(g_rt.windowRenderer, g_rt.presentTexture, nullptr, nullptr);
  SDL_RenderPresent(g_rt.windowRenderer);
  PaceFrame();
  return 0;
}
