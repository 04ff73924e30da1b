// Test-only control of the platform layer: the headless mode.
//
// The headless mode is the platform without a display. DxLib_Init opens no
// window; the back buffer is an offscreen 640 by 480 surface drawn by the same
// drawing code (SDL's software renderer); keys and the controller come from the
// test; the clock is virtual; ScreenFlip does not wait; message boxes are only
// recorded; every drawing call of a frame is logged with its arguments.
//
// The tests and the tools (the bot, the screenshot maker) include this header;
// the two programs never do. HeadlessEnable must be called before DxLib_Init;
// the programs never call it, so they can never enter the mode. Outside the
// mode nothing is recorded: the logs stay empty and the counters at 0.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Switches the headless mode on and resets all of its state (keys, controller,
// clock 0, clock step 0, logs, counters, pass hook, file root, close request).
// Call before DxLib_Init. Calling it again starts afresh.
void HeadlessEnable();

// True while the headless mode is on.
bool HeadlessActive();

// Relative paths ("media\\x.bmp") resolve against this folder instead of the
// working directory. Empty: the working directory.
void HeadlessSetFileRoot(const std::string& folder);

// Text takes its font from this file instead of the one fontconfig finds; a
// path that is missing or holds no font stands for a machine without a usable
// font. Empty (the default, and after HeadlessEnable): fontconfig's font.
void HeadlessSetFontFile(const std::string& path);

// ---- Virtual clock -------------------------------------------------------
// GetNowCount returns the virtual clock. It moves only by these calls and by
// the step that every ScreenFlip adds.
void HeadlessSetClock(int32_t ms);
void HeadlessAdvanceClock(int32_t ms);
void HeadlessSetClockStep(int32_t msPerFlip);
int32_t HeadlessClock();

// ---- Input ---------------------------------------------------------------
// Key state by the KEY_INPUT_* codes of platform.h; the joypad bits follow from
// the keys by the same mapping as in a real window.
void HeadlessSetKey(int keyCode, bool down);
void HeadlessReleaseAllKeys();
// Bits of a virtual first game controller (PAD_INPUT_*), merged like a real one.
void HeadlessSetControllerBits(int bits);

// ---- The frame loop --------------------------------------------------------
// Called at the start of every ProcessMessage with the number of the pass (0 for
// the first call after DxLib_Init). The hook sets keys, moves the clock, reads
// the log of the frame just shown, or asks to close.
typedef void (*HeadlessPassHook)(int pass, void* user);
void HeadlessSetPassHook(HeadlessPassHook hook, void* user);
// From the next ProcessMessage on it returns -1, as after closing the window.
void HeadlessRequestClose();

// ---- Draw log --------------------------------------------------------------
enum class DrawOp {
  Clear,        // ClearDrawScreen
  Graph,        // DrawGraph: x, y, handle, trans
  RotaGraph,    // DrawRotaGraph: x, y, scale, angle, handle, trans, turn
  Line,         // DrawLine: x, y, x2, y2, color, thickness (in a)
  Circle,       // DrawCircle: x, y, r (in a), color, fill (in trans)
  String,       // DrawString: x, y, text, color, edgeColor (in a), fontSize, fontThickness, fontType
  Flip,         // ScreenFlip
};

struct DrawCall {
  DrawOp op;
  int x = 0, y = 0, x2 = 0, y2 = 0;
  int handle = -1;
  int trans = 0;
  int turn = 0;
  int a = 0;                 // thickness, radius or edge colour, by op
  unsigned int color = 0;
  double scale = 0.0, angle = 0.0;
  std::string text{};        // Shift-JIS bytes
  int fontSize = 0, fontThickness = 0, fontType = 0;
};

// Every drawing call since the last ClearDrawScreen (or since HeadlessClearLog),
// in order, failed ones (an invalid handle) included. Only the headless mode logs.
const std::vector<DrawCall>& HeadlessDrawLog();
// The calls of the frame that the last ScreenFlip showed, from its Clear to its Flip.
const std::vector<DrawCall>& HeadlessLastFrameLog();
void HeadlessClearLog();

// ---- Frame pixels ------------------------------------------------------------
// The back buffer as drawn so far, 0x00RRGGBB at (x, y); 0 outside the screen.
uint32_t HeadlessPixel(int x, int y);
// The picture of the last ScreenFlip, 0x00RRGGBB.
uint32_t HeadlessShownPixel(int x, int y);
// Saves the picture of the last ScreenFlip as a PNG. True on success.
bool HeadlessSaveShownFrame(const std::string& pngPath);

// ---- Pictures ------------------------------------------------------------------
// Size of a loaded picture (a frame of a divided one); false for an invalid handle.
bool HeadlessGraphSize(int handle, int* width, int* height);
// The path that a load resolved for the handle ("" when unknown).
std::string HeadlessGraphPath(int handle);

// ---- Window icon -------------------------------------------------------------------
// The picture that the window takes as its icon: the largest picture of the icon
// resource that SetWindowIconID selected, 0xAARRGGBB per pixel, rows top to
// bottom. False when no registered icon is selected or it cannot be decoded.
bool HeadlessWindowIcon(int* width, int* height, std::vector<uint32_t>* argb);

// ---- Message boxes ---------------------------------------------------------------
struct MessageBoxRecord {
  std::string caption;   // Shift-JIS bytes as passed
  std::string text;      // Shift-JIS bytes as passed
  unsigned int type = 0;
  bool hadOwner = false;
};
const std::vector<MessageBoxRecord>& HeadlessMessageBoxes();

// ---- Counters ----------------------------------------------------------------------
struct HeadlessCounters {
  int initCalls = 0;          // DxLib_Init
  int endCalls = 0;           // DxLib_End
  int windowModeCalls = 0;    // ChangeWindowMode
  int windowed = 0;           // last ChangeWindowMode argument (0 when never called)
  int iconId = 0;             // last SetWindowIconID argument
  std::string caption;        // last SetMainWindowText argument, Shift-JIS bytes
  int flips = 0;              // ScreenFlip
  int loadGraphCalls = 0;     // LoadGraph and LoadDivGraph, by call
  int fileOpens = 0;          // FileRead_open calls
  int textRasterised = 0;     // texts rendered to a picture (cache misses)
  int textCacheHits = 0;      // texts drawn from the cache
  int openFiles = 0;          // files open now
  int liveGraphs = 0;         // picture handles alive now
};
const HeadlessCounters& HeadlessGetCounters();
// Names of the picture loads in order, as the programs passed them.
const std::vector<std::string>& HeadlessLoadLog();
