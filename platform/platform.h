// The platform boundary: every operation the game and the prototype need of the
// machine, under the names the programs call it by. The layer underneath is SDL2
// (window, renderer, events, game controllers, BMP), libpng with zlib (PNG),
// SDL2_ttf with fontconfig (text) and iconv (Shift-JIS). Nothing here knows the game.
//
// Conventions of the whole boundary:
// - Operations never throw. They report failure by the value the callers expect
//   (-1 for image handles and most operations, 0 for file handles). Where the
//   cause lies outside the call (a file missing, unreadable or too large, no
//   display, no font, no memory), one line on stderr says why (for the font,
//   once); invalid handles, null texts and calls before DxLib_Init fail without
//   a word.
// - Coordinates are pixels of the 640 by 480 drawing screen, x right, y down.
// - Texts are Shift-JIS bytes, NUL-terminated.
// - Paths are passed as the programs write them ("media\\back100.PNG"): a backslash
//   is a folder separator, and when the exact name does not exist the file whose
//   name matches ignoring case, folder by folder, is used (of several, the first
//   in byte order). Relative paths start at the headless file root when one is
//   set, else at the working directory. A folder's media/ counts as the
//   programs' only when it holds the map both read first (media/firstmap.txt,
//   names ignoring case). The entry adapter's main() makes the program's
//   folder, or the nearest of its parents whose media/ counts, the working
//   directory when the working directory's media/ does not count.
// - All calls come from the program's one thread.
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------
// Windows-style names the programs are written with.

typedef int BOOL;
constexpr int TRUE = 1;
constexpr int FALSE = 0;
typedef void* HINSTANCE;
typedef void* HWND;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef unsigned int UINT;
#define WINAPI

// The program's entry point, defined by each program. The platform's own main()
// (library platform_entry) calls it with the command line as the text after the
// program's name: the arguments joined by single blanks, so `vorlith -f` passes
// "-f" and `vorlith "-f "` passes "-f ". Instance handles are null; the show
// command is 1. Its result is the process's exit status.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE prevInstance, LPSTR cmdLine, int showCmd);

// Message box. Only MB_OK exists: whatever the type, the box has the one OK
// button. Shows a modal box with the Shift-JIS caption and text (a null one is
// empty) and returns IDOK once it is closed. Where no box can be shown, the
// caption and text go to stderr ("caption: text", as UTF-8) and IDOK is
// returned at once. SIGINT or SIGTERM while the box is up closes it and returns
// IDOK; the next ProcessMessage then returns -1, as after a signal in the frame
// loop (before DxLib_Init, the signal is raised again once the box is closed
// and takes its course). Once the program was asked to end, no box is shown
// (and where one could have been, nothing is written either). The box ends with
// the program, also when the program is killed; SIGINT or SIGTERM sent to the
// box's own process closes the box, and the call returns IDOK with the text on
// stderr. It is shown also where no further thread can be started.
// In the headless mode the box is only recorded and IDOK returned at once.
constexpr UINT MB_OK = 0x0;
constexpr int IDOK = 1;
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// ---------------------------------------------------------------------------
// Life cycle and window.

constexpr int DX_SCREEN_BACK = -2;

// Selects the program icon by resource id: the window takes it when it opens, or
// at once when it is open. The program's resources are registered with
// RegisterIconResource below. Returns 0, or -1 when no icon resource with that id
// is registered (the selection then stays as it was). DxLib_End forgets it.
int SetWindowIconID(int id);

// Sets the window caption from a Shift-JIS text (bytes that are no Shift-JIS show
// as '?'). May be called before or after DxLib_Init; DxLib_End forgets it, and
// without it the caption is the program's file name. Returns 0, or -1 for a null
// text or when memory runs out (the caption then stays as it was).
int SetMainWindowText(const char* sjisText);

// Nonzero (TRUE): the program runs in a 640 by 480 window. Without this call (or
// with FALSE) it runs full screen at the desktop's size, the 640 by 480 picture
// scaled to fit and letterboxed. DxLib_Init reads it, so call it before; DxLib_End
// resets it to full screen. Returns 0.
int ChangeWindowMode(int windowed);

// Opens the window and readies every other operation, with no key held and the
// font state at its defaults. Returns 0, or -1 on failure (no display, no window
// or renderer). The font is not needed here: text finds it when it is first
// drawn or measured. In the headless mode it opens no window and fails only when
// the drawing screen cannot be had. Calling it again before DxLib_End returns 0
// and changes nothing.
// A window that nobody can see counts as no display: when SDL falls back to its
// offscreen or dummy video driver without SDL_VIDEODRIVER naming it, one line on
// stderr says what is wrong and what to do, and the result is -1.
int DxLib_Init();

// Releases every picture, file and font, closes the window, and resets the
// settings made before DxLib_Init and the font state to their defaults, so that
// a later DxLib_Init starts afresh (image handles are issued anew from 1).
// Without a DxLib_Init before it, it does nothing. Returns 0.
int DxLib_End();

// Selects the drawing target; only DX_SCREEN_BACK exists. Returns 0 for it, -1
// for any other screen (drawing stays on the back buffer).
int SetDrawScreen(int screen);

// Clears the back buffer to black. Returns 0 (-1 before DxLib_Init).
int ClearDrawScreen();

// Shows the back buffer. Paced to the display's refresh: synchronised when the
// renderer can, and then it sleeps for what is left of 95% of the refresh period
// since the last flip (60 Hz when the rate is unknown), so that the loop never
// spins a core, synchronised or not. The back buffer keeps its picture. Returns
// 0 (-1 before DxLib_Init). In the headless mode it never waits: it adds the clock
// step, makes the back buffer the shown frame and the frame's draw log the
// last-frame log.
int ScreenFlip();

// Pumps the window's events and updates the key and controller state. Returns 0
// while the window is open; -1 once it was closed or the program was asked to
// quit (SIGINT or SIGTERM), and on every later call; -1 before DxLib_Init. In the
// headless mode it calls the pass hook and returns -1 from HeadlessRequestClose on.
int ProcessMessage();

// ---------------------------------------------------------------------------
// Clock.

// Milliseconds since the system started (CLOCK_BOOTTIME, or CLOCK_MONOTONIC where
// that cannot be read), its low 32 bits as an int (it wraps after 2^32 ms; the
// programs mask it with 0x7fffffff themselves). Needs no DxLib_Init. The headless
// mode gives its virtual clock. The argument is unused.
int GetNowCount(int useHighResolution = FALSE);

// ---------------------------------------------------------------------------
// Input.

// Key codes for CheckHitKey. Escape and "1" have the values the programs rely on.
constexpr int KEY_INPUT_ESCAPE = 0x01;
constexpr int KEY_INPUT_1 = 0x02;
constexpr int KEY_INPUT_Q = 0x10;
constexpr int KEY_INPUT_W = 0x11;
constexpr int KEY_INPUT_A = 0x1E;
constexpr int KEY_INPUT_S = 0x1F;
constexpr int KEY_INPUT_D = 0x20;
constexpr int KEY_INPUT_Z = 0x2C;
constexpr int KEY_INPUT_X = 0x2D;
constexpr int KEY_INPUT_C = 0x2E;
constexpr int KEY_INPUT_NUMPAD8 = 0x48;
constexpr int KEY_INPUT_NUMPAD4 = 0x4B;
constexpr int KEY_INPUT_NUMPAD6 = 0x4D;
constexpr int KEY_INPUT_NUMPAD2 = 0x50;
constexpr int KEY_INPUT_UP = 0xC8;
constexpr int KEY_INPUT_LEFT = 0xCB;
constexpr int KEY_INPUT_RIGHT = 0xCD;
constexpr int KEY_INPUT_DOWN = 0xD0;
constexpr int KEY_CODE_COUNT = 256;

// 1 while the key is held, else 0 (also for codes outside 0..255). In a window
// the keys are as the last ProcessMessage saw them: a key pressed and released
// between two calls reads as held until the next.
int CheckHitKey(int keyCode);

// Joypad state: the keyboard merged into the bits of the first game controller
// (opened when DxLib_Init or a later ProcessMessage finds it attached), as the
// last ProcessMessage saw them. The left stick counts as pushed beyond 8000 of
// its 32767 from the middle.
constexpr int DX_INPUT_KEY_PAD1 = 0x1001;
constexpr int PAD_INPUT_DOWN = 0x1;    // down arrow, keypad 2, d-pad / stick down
constexpr int PAD_INPUT_LEFT = 0x2;    // left arrow, keypad 4, d-pad / stick left
constexpr int PAD_INPUT_RIGHT = 0x4;   // right arrow, keypad 6, d-pad / stick right
constexpr int PAD_INPUT_UP = 0x8;      // up arrow, keypad 8, d-pad / stick up
constexpr int PAD_INPUT_1 = 0x10;      // Z, controller A
constexpr int PAD_INPUT_2 = 0x20;      // X, controller B
constexpr int PAD_INPUT_3 = 0x40;      // C, controller X
constexpr int PAD_INPUT_4 = 0x80;      // A, controller Y
constexpr int PAD_INPUT_5 = 0x100;     // S, left shoulder
constexpr int PAD_INPUT_6 = 0x200;     // D, right shoulder
constexpr int PAD_INPUT_7 = 0x400;     // Q, back
constexpr int PAD_INPUT_8 = 0x800;     // W, start

// The bits above for DX_INPUT_KEY_PAD1; 0 for any other input type.
int GetJoypadInputState(int inputType);

// ---------------------------------------------------------------------------
// Pictures.
//
// A picture is loaded whole (BMP through SDL, PNG through libpng). Pictures with
// an alpha channel keep it; in pictures without one, the colour key magenta
// (255, 0, 255) is the transparent colour. Drawing with the transparency flag
// FALSE draws every pixel opaque, the key colour included. A load fails (-1)
// before DxLib_Init, for a null path, on a missing or corrupt file (a picture
// wider or taller than 16384 pixels or of more than 4096 by 4096 counts as
// corrupt), on a file of more than 64 MB and 64 KB (refused by its size, unread)
// and when memory runs out. A file loaded again while it is unchanged shares the
// picture decoded first. Handles are numbered from 1 in the order they are
// issued and stay valid until DxLib_End; nothing frees one before.

// An image handle (1 or more), or -1 when the load fails.
int LoadGraph(const char* path, int notUse3D = FALSE);

// Loads a picture divided into allNum frames of xSize by ySize, taken left to
// right, top to bottom over xNum across and yNum down, and writes one handle per
// frame into handles[0..allNum-1]. Returns 0, or -1 when the load fails, for a
// null handles, and for a division that does not fit: a count or size below 1,
// fewer than allNum frames in xNum by yNum, or xNum by yNum frames beyond the
// picture (then nothing is written).
int LoadDivGraph(const char* path, int allNum, int xNum, int yNum, int xSize, int ySize,
                 int* handles, int notUse3D = FALSE);

// Draws the picture with its top-left corner at (x, y). Returns 0, -1 for an
// invalid handle (nothing drawn).
int DrawGraph(int x, int y, int handle, int transFlag);

// Draws the picture with its centre at (x, y), scaled by scale, turned by angle
// radians (positive turns clockwise on the screen) and, when turnFlag is nonzero,
// mirrored left to right. The drawn size is round(w * scale) by round(h * scale)
// with its top-left corner at (x - dw / 2, y - dh / 2), halves truncated; scaling
// takes the nearest pixel, so scale 1 and angle 0 copy the picture pixel for
// pixel. A drawn size below 1 or above 65536 pixels draws nothing. Returns 0, -1
// for an invalid handle or a scale or angle that is not finite (nothing drawn).
int DrawRotaGraph(int x, int y, double scale, double angle, int handle, int transFlag,
                  int turnFlag = FALSE);

// Colour values are 0x00RRGGBB (components outside 0..255 are clamped). A
// literal value is drawn as those bytes say, so 0xffff draws as (0, 255, 255).
unsigned int GetColor(int red, int green, int blue);

// A line from (x1, y1) to (x2, y2), thickness pixels wide (at most 16384):
// above 1, the pixels whose centres lie in the rectangle of that width around
// the segment, so a slanted line is as thick as a level one; 1 or less, a line
// one pixel wide. Ends at one point draw that one pixel, whatever the thickness.
// The ends may lie anywhere in the int range: the part that crosses the screen
// is drawn. Returns 0 (-1 before DxLib_Init).
int DrawLine(int x1, int y1, int x2, int y2, unsigned int color, int thickness = 1);

// A circle of radius r around (x, y): filled when fillFlag is nonzero (the pixels
// within r + 1/2 of the centre), else an outline one pixel wide. A negative
// radius draws nothing, and so does an outline of a radius above 65536. Returns 0
// (-1 before DxLib_Init).
int DrawCircle(int x, int y, int r, unsigned int color, int fillFlag = TRUE);

// ---------------------------------------------------------------------------
// Text, in one default font state shared by all text: size, thickness and type
// hold until changed, or until DxLib_Init or DxLib_End resets them to the
// defaults: size 16, thickness 6, DX_FONTTYPE_NORMAL.

constexpr int DX_FONTTYPE_NORMAL = 0;
constexpr int DX_FONTTYPE_EDGE = 1;

// The font is a Japanese-capable TrueType font found through fontconfig
// (IPAGothic first) when a text is first drawn or measured. Without a usable
// font (none found, or one that cannot be read or opened) that is said once on
// stderr, GetDrawStringWidth and DrawString return -1 and no text is drawn;
// everything else goes on. The edge type draws a 2-pixel outline in the edge colour
// around the letters; the text's line box then grows by 2 pixels on every side.
int SetFontSize(int size);             // pixel size of the font (1 to 512 used); returns 0
int SetFontThickness(int thickness);   // 0 to 9, bold from 7 on; returns 0
int ChangeFontType(int fontType);      // DX_FONTTYPE_* (any other: normal); returns 0

// Width in pixels of the first byteCount bytes of a Shift-JIS text in the
// default font, never splitting a two-byte character (a lead byte whose follower
// lies beyond byteCount is left out). With the edge type the edge counts on both
// sides (4 pixels more), as DrawString draws it. The text ends at its NUL, also
// within byteCount. An empty text is 0 wide. -1 for a null text, a negative
// byteCount, before DxLib_Init, without a usable font and when memory runs out.
// vertFlag is unused.
int GetDrawStringWidth(const char* sjisText, int byteCount, int vertFlag = FALSE);

// Draws the text with the top-left corner of its line box at (x, y) in color;
// with the edge type, an outline in edgeColor around the letters. Rendered
// texts are cached (the last 64 by use), so a text drawn every frame is
// rasterised once. Returns 0, -1 for a null text, before DxLib_Init, without a
// usable font and when the text cannot be rendered or memory runs out.
int DrawString(int x, int y, const char* sjisText, unsigned int color, unsigned int edgeColor = 0);

// ---------------------------------------------------------------------------
// Buffered reading of text files.

// A file handle (1 to 64), or 0 when the file cannot be opened, is larger than
// 16 MB (refused by its size, unread), 64 files are open already or memory runs
// out. The whole file is read at once; async is unused (reading is always
// synchronous). Needs no DxLib_Init; DxLib_End closes every file.
int FileRead_open(const char* path, int async = FALSE);

// Reads the next line into buf, NUL-terminated, and returns its length in bytes
// (-1 for an invalid handle, a null buf or a size below 1, and at the end of the
// file, where buf is made empty). One call takes at most size - 1 bytes from
// the read position. Only CR directly followed by LF ends a line: the bytes
// before the CR are the line and the read position moves past the LF. A
// Shift-JIS lead byte (0x81-0x9F, 0xE0-0xFC) and the byte after it stay
// together: a pair that would reach past the bytes taken ends the line before
// the lead byte, and the next call starts there; a lead byte that is the first
// byte taken or the file's last byte has no pair to wait for and is taken alone,
// so reading always reaches the end. A CR whose LF lies just beyond the bytes
// taken also ends the line. Without a CR LF, all the bytes taken are the line.
int FileRead_gets(char* buf, int size, int handle);

// 1 exactly when the read position equals the file's size, else 0; -1 for an
// invalid handle.
int FileRead_eof(int handle);

// Closes the file. Returns 0, -1 for an invalid handle.
int FileRead_close(int handle);

// ---------------------------------------------------------------------------
// Program resources (the icons a program carries inside its executable).

// Registers the bytes of a Windows .ico file as icon resource id: of its pictures
// in BMP form (1, 4, 8, 24 or 32 bits a pixel, at most 256 by 256), the window
// takes the largest, of two as large the deeper one. The bytes are not copied
// and must live for the program's life. Programs call it from a static
// initialiser generated by the build; returns 0, or -1 when the table of
// resources (32 ids) is full or icoBytes is null. Registering an id again
// replaces its bytes.
int RegisterIconResource(int id, const unsigned char* icoBytes, std::size_t size);
