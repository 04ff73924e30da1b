// The headless mode: its state and the test-only control that headless.h declares.
#include <png.h>

#include <cstring>

#include "platform/internal.h"

namespace plat {

// The state that the calls below write and the rest of the platform layer reads: ProcessMessage
// takes the hook and the close request from it, GetJoypadInputState the controller bits. Key state
// is kept apart, in g_keys.
HeadlessState g_hl;

}  // namespace plat

using namespace plat;

namespace {

// Colour as 0x00RRGGBB, for surfaces of 32-bit pixels with red in bits 16 to 23. A missing surface
// or an outside position gives 0, the same value as black.
uint32_t SurfacePixel(SDL_Surface* surface, int x, int y) {
  if (surface == nullptr || x < 0 || y < 0 || x >= surface->w || y >= surface->h) return 0;
  // The pitch counts bytes and may include padding, so the row is found on a byte pointer before
  // the cast to pixels.
  const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                                      static_cast<size_t>(y) * surface->pitch);
  return row[x] & 0xFFFFFFu;
}

}  // namespace

void HeadlessEnable() {
  // This wipes the active flag too, so the flag is set afterwards; g_keys is not part of the state
  // and needs its own clearing.
  g_hl = HeadlessState{};
  g_hl.active = true;
  g_keys.fill(0);
}

bool HeadlessActive() { return g_hl.active; }

void HeadlessSetFileRoot(const std::string& folder) { g_hl.fileRoot = folder; }

void HeadlessSetFontFile(const std::string& path) { g_hl.fontFile = path; }

void HeadlessSetClock(int32_t ms) { g_hl.clock = static_cast<uint32_t>(ms); }
// Unsigned addition wraps without undefined behaviour, and a negative step still works: -5 becomes
// 4294967291, which moves the clock back by 5.
void HeadlessAdvanceClock(int32_t ms) { g_hl.clock += static_cast<uint32_t>(ms); }
void HeadlessSetClockStep(int32_t msPerFlip) { g_hl.clockStep = static_cast<uint32_t>(msPerFlip); }
int32_t HeadlessClock() { return static_cast<int32_t>(g_hl.clock); }

// A key stays as set over later passes, because ProcessMessage does not read the real keyboard in
// this mode.
void HeadlessSetKey(int keyCode, bool down) {
  if (keyCode < 0 || keyCode >= KEY_CODE_COUNT) return;
  g_keys[static_cast<size_t>(keyCode)] = down ? 1 : 0;
}

void HeadlessReleaseAllKeys() {
  g_keys.fill(0);
  g_hl.controllerBits = 0;
}

void HeadlessSetControllerBits(int bits) { g_hl.controllerBits = bits; }

void HeadlessSetPassHook(HeadlessPassHook hook, void* user) {
  g_hl.hook = hook;
  g_hl.hookUser = user;
}

void HeadlessRequestClose() { g_hl.closeRequested = true; }

const std::vector<DrawCall>& HeadlessDrawLog() { return g_hl.log; }
const std::vector<DrawCall>& HeadlessLastFrameLog() { return g_hl.lastFrameLog; }
void HeadlessClearLog() { g_hl.log.clear(); }

uint32_t HeadlessPixel(int x, int y) {
  // SDL's renderer batches its commands; without the flush the surface could lack the latest
  // drawing.
  if (g_rt.backRenderer != nullptr) SDL_RenderFlush(g_rt.backRenderer);
  return SurfacePixel(g_rt.back, x, y);
}

uint32_t HeadlessShownPixel(int x, int y) { return SurfacePixel(g_rt.shown, x, y); }

bool HeadlessSaveShownFrame(const std::string& pngPath) {
  SDL_Surface* shown = g_rt.shown;
  if (shown == nullptr) return false;
  std::vector<uint8_t> rgb(static_cast<size_t>(shown->w) * shown->h * 3);
  for (int y = 0; y < shown->h; ++y) {
    for (int x = 0; x < shown->w; ++x) {
      const uint32_t p = SurfacePixel(shown, x, y);
      uint8_t* o = &rgb[(static_cast<size_t>(y) * shown->w + x) * 3];
      o[0] = static_cast<uint8_t>(p >> 16);
      o[1] = static_cast<uint8_t>(p >> 8);
      o[2] = static_cast<uint8_t>(p);
    }
  }
  png_image image;
  // libpng's simplified interface needs the structure zeroed and the version set before the call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(shown->w);
  image.height = static_cast<png_uint_32>(shown->h);
  image.format = PNG_FORMAT_RGB;
  const int ok = png_image_write_to_file(&image, pngPath.c_str(), 0, rgb.data(), shown->w * 3, nullptr);
  png_image_free(&image);
  return ok != 0;
}

const std::vector<MessageBoxRecord>& HeadlessMessageBoxes() { return g_hl.messageBoxes; }
const HeadlessCounters& HeadlessGetCounters() { return g_hl.counters; }
const std::vector<std::string>& HeadlessLoadLog() { return g_hl.loadLog; }
