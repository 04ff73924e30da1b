// The shared state of the platform layer's own files, and the functions they
// lend one another, grouped by the file that defines them. Nothing outside
// platform/ (but the platform's tests) includes this header.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>
#include <sys/types.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/paths.h"
#include "platform/platform.h"

namespace plat {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

// A decoded picture file, shared by every handle that was loaded from it. A
// picture lives until DxLib_End.
struct Picture {
  SDL_Surface* surface = nullptr;  // ARGB8888, alpha 0 where the picture is transparent
  SDL_Texture* texture = nullptr;  // on the back-buffer renderer
  std::string resolvedPath;
  int64_t fileSize = -1;
  int64_t fileTime = -1;
};

// One image handle: a rectangle of a picture. A handle, once issued, stays
// valid until DxLib_End.
struct Graph {
  int picture = -1;  // index in Runtime::pictures
  SDL_Rect src{};
};

// The state of an initialised platform, reset by DxLib_End.
struct Runtime {
  bool initialised = false;
  bool headless = false;
  bool closed = false;
  int passes = 0;

  SDL_Window* window = nullptr;
  SDL_Renderer* windowRenderer = nullptr;
  SDL_Texture* presentTexture = nullptr;
  uint64_t lastFlipTicks = 0;
  double framePeriodSeconds = 1.0 / 60.0;
  SDL_GameController* controller = nullptr;
  SDL_JoystickID controllerId = -1;

  SDL_Surface* back = nullptr;        // the 640 by 480 drawing screen (RGB888)
  SDL_Renderer* backRenderer = nullptr;
  SDL_Surface* shown = nullptr;       // headless: the picture of the last flip

  std::vector<Picture> pictures;
  std::vector<Graph> graphs;          // handle h is graphs[h - 1]
};

// Settings that the programs make before DxLib_Init; they hold until DxLib_End.
struct Settings {
  int windowed = FALSE;
  int iconId = 0;
  bool captionSet = false;
  std::string captionUtf8;
};

// The default font state shared by all text.
struct FontState {
  int size = 16;
  int thickness = 6;
  int type = DX_FONTTYPE_NORMAL;
};

// Everything the headless mode records or scripts.
struct HeadlessState {
  bool active = false;
  std::string fileRoot;
  uint32_t clock = 0;
  uint32_t clockStep = 0;
  HeadlessPassHook hook = nullptr;
  void* hookUser = nullptr;
  bool closeRequested = false;
  int controllerBits = 0;
  std::vector<DrawCall> log;
  std::vector<DrawCall> lastFrameLog;
  std::vector<MessageBoxRecord> messageBoxes;
  HeadlessCounters counters;
  std::vector<std::string> loadLog;
  std::string fontFile;
};

extern Runtime g_rt;            // core.cpp
extern Settings g_settings;     // core.cpp
extern FontState g_font;        // text.cpp
extern HeadlessState g_hl;      // headless.cpp
extern std::array<uint8_t, KEY_CODE_COUNT> g_keys;  // input.cpp
extern int g_padBits;           // input.cpp: bits of the real controller, read by ProcessMessage

// The draw log of the headless mode, or nullptr outside it: each drawing
// operation appends its record there. A program that never enters the mode
// builds no records.
inline std::vector<DrawCall>* DrawLog() { return g_hl.active ? &g_hl.log : nullptr; }
// The counters of the headless mode, or nullptr outside it: a program that
// never enters the mode keeps no records of its calls.
inline HeadlessCounters* Counters() { return g_hl.active ? &g_hl.counters : nullptr; }

// ---- core.cpp: life cycle, failure messages, icon resources ------------------

// Reports a failure on stderr ("platform: what: detail"); allocates nothing, so
// it also reports a lack of memory.
void Complain(const char* what, const char* detail);
inline void Complain(const char* what, const std::string& detail) { Complain(what, detail.c_str()); }
// The registered .ico bytes of a resource id (nullptr when none).
const unsigned char* FindIconResource(int id, size_t* size);
// Gives the open window the icon that SetWindowIconID selected, if any.
void ApplyWindowIcon();

// ---- window.cpp: the window, the drawing screen, the no-display check ---------

// Makes the 640 by 480 drawing screen (g_rt.back) and its software renderer,
// cleared to black. False when either cannot be had.
bool CreateBackBuffer();
// Opens the window (windowed or full screen by the settings), its renderer and
// the texture that shows the drawing screen. False, said on stderr, on failure.
bool OpenWindow();
// True when the environment variable is set to something (not empty), as a
// display's variable must be to name one.
bool Named(const char* variable);
// True when SDL settled on a video driver whose window nobody sees (offscreen
// or dummy) that SDL_VIDEODRIVER did not name.
bool OnlyAnInvisibleDriver();
// Where no Wayland display is named and no driver asked for, names SDL's
// drivers but Wayland for the time of SDL_Init; returns whether it did.
bool LeaveOutUnnamedWayland();
// The one line that tells a user without a display what is wrong and what to do.
void ComplainNoDisplay();

// ---- input.cpp: keyboard and controller ----------------------------------------

// Opens the first attached game controller when none is open.
void OpenFirstController();
// Closes the open controller, if any; its bits read 0.
void CloseController();

// ---- picture.cpp: pictures and image handles -------------------------------------

// The image of a handle, or nullptr for a handle that was not issued since DxLib_Init.
const Graph* FindGraph(int handle);
// Frees every picture; the handles are issued anew from 1.
void ReleaseGraphs();

// ---- file.cpp: reading files ---------------------------------------------------------

// Reads a whole file of at most maxBytes. False when it is no regular file,
// cannot be read, is larger than maxBytes (refused by its size before a byte is
// read) or its buffer cannot be had; why then says which.
bool ReadWholeFile(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>* bytes,
                   std::string* why);
// Closes every open text file.
void ReleaseFiles();

// ---- text.cpp: Shift-JIS and text ------------------------------------------------------

// Shift-JIS to UTF-8; undecodable bytes become '?'.
std::string SjisToUtf8(const char* sjis, size_t length);
// The same into a buffer of capacity bytes (at least 1), allocating nothing: as
// many whole characters as fit, then a NUL. Returns the bytes written before it.
size_t SjisToUtf8Into(const char* sjis, size_t length, char* out, size_t capacity);
// True for a Shift-JIS lead byte (0x81-0x9F, 0xE0-0xFC).
inline bool IsSjisLead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
// Closes the fonts, forgets the rendered texts and gives back SDL_ttf.
void ReleaseText();

// ---- ico.cpp: Windows .ico pictures ---------------------------------------------------

// Pictures of a Windows .ico container.
struct IconPicture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> argb;  // 0xAARRGGBB, rows top to bottom
};
// Decodes the largest picture of the .ico bytes (by area, then by colour depth).
bool DecodeLargestIconPicture(const uint8_t* bytes, size_t size, IconPicture* out);

// ---- msgbox.cpp: the processes that show a message box -----------------------------

// Child processes of a thread of this process that have not ended (zombies are
// left out), as the message box tracks the processes that show it; at most kMax.
struct ChildProcessSet {
  static constexpr int kMax = 64;
  std::array<pid_t, kMax> pids{};
  int count = 0;
  bool Holds(pid_t pid) const;
};
// The live children that the thread (a task id of this process) has started,
// read from /proc/self/task/THREAD/children.
ChildProcessSet LiveChildren(pid_t thread);
// Sends the signal to each live child of the thread that is not in before,
// through a pidfd held while it is checked to be this process's child. Returns
// how many were signalled. Allocates nothing.
int SignalChildrenSince(pid_t thread, const ChildProcessSet& before, int signal);

}  // namespace plat
