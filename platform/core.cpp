// Life cycle, window, frame presentation, events, clock, input and message boxes.
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/internal.h"

namespace plat {

Runtime g_rt;
Settings g_settings;
FontState g_font;
HeadlessState g_hl;
std::array<uint8_t, KEY_CODE_COUNT> g_keys{};
int g_padBits = 0;

void Complain(const char* what, const char* detail) {
  std::fprintf(stderr, "platform: %s: %s\n", what, detail != nullptr ? detail : "(null)");
}

DrawCall* LogDraw(DrawOp op) {
  if (!g_hl.active) return nullptr;
  g_hl.log.emplace_back();
  DrawCall* call = &g_hl.log.back();
  call->op = op;
  return call;
}

namespace {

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

void ApplyWindowIcon() {
  size_t size = 0;
  const unsigned char* bytes = FindIconResource(g_settings.iconId, &size);
  if (bytes == nullptr || g_rt.window == nullptr) return;
  IconPicture picture;
  if (!DecodeLargestIconPicture(bytes, size, &picture)) {
    Complain("icon resource cannot be decoded", std::to_string(g_settings.iconId));
    return;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      picture.argb.data(), picture.width, picture.height, 32, picture.width * 4,
      SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return;
  SDL_SetWindowIcon(g_rt.window, surface);
  SDL_FreeSurface(surface);
}

// ---- Keys ---------------------------------------------------------------------

struct KeyMap {
  SDL_Scancode scancode;
  int keyCode;
};
constexpr KeyMap kKeyMap[] = {
    {SDL_SCANCODE_ESCAPE, KEY_INPUT_ESCAPE}, {SDL_SCANCODE_1, KEY_INPUT_1},
    {SDL_SCANCODE_Q, KEY_INPUT_Q},           {SDL_SCANCODE_W, KEY_INPUT_W},
    {SDL_SCANCODE_A, KEY_INPUT_A},           {SDL_SCANCODE_S, KEY_INPUT_S},
    {SDL_SCANCODE_D, KEY_INPUT_D},           {SDL_SCANCODE_Z, KEY_INPUT_Z},
    {SDL_SCANCODE_X, KEY_INPUT_X},           {SDL_SCANCODE_C, KEY_INPUT_C},
    {SDL_SCANCODE_KP_8, KEY_INPUT_NUMPAD8},  {SDL_SCANCODE_KP_4, KEY_INPUT_NUMPAD4},
    {SDL_SCANCODE_KP_6, KEY_INPUT_NUMPAD6},  {SDL_SCANCODE_KP_2, KEY_INPUT_NUMPAD2},
    {SDL_SCANCODE_UP, KEY_INPUT_UP},         {SDL_SCANCODE_LEFT, KEY_INPUT_LEFT},
    {SDL_SCANCODE_RIGHT, KEY_INPUT_RIGHT},   {SDL_SCANCODE_DOWN, KEY_INPUT_DOWN},
};

// Keyboard keys onto joypad bits.
struct KeyBit {
  int keyCode;
  int bit;
};
constexpr KeyBit kKeyBits[] = {
    {KEY_INPUT_DOWN, PAD_INPUT_DOWN},    {KEY_INPUT_NUMPAD2, PAD_INPUT_DOWN},
    {KEY_INPUT_LEFT, PAD_INPUT_LEFT},    {KEY_INPUT_NUMPAD4, PAD_INPUT_LEFT},
    {KEY_INPUT_RIGHT, PAD_INPUT_RIGHT},  {KEY_INPUT_NUMPAD6, PAD_INPUT_RIGHT},
    {KEY_INPUT_UP, PAD_INPUT_UP},        {KEY_INPUT_NUMPAD8, PAD_INPUT_UP},
    {KEY_INPUT_Z, PAD_INPUT_1},          {KEY_INPUT_X, PAD_INPUT_2},
    {KEY_INPUT_C, PAD_INPUT_3},          {KEY_INPUT_A, PAD_INPUT_4},
    {KEY_INPUT_S, PAD_INPUT_5},          {KEY_INPUT_D, PAD_INPUT_6},
    {KEY_INPUT_Q, PAD_INPUT_7},          {KEY_INPUT_W, PAD_INPUT_8},
};

// Controller buttons onto joypad bits.
struct ButtonBit {
  SDL_GameControllerButton button;
  int bit;
};
constexpr ButtonBit kButtonBits[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PAD_INPUT_DOWN},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PAD_INPUT_LEFT},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PAD_INPUT_RIGHT},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PAD_INPUT_UP},
    {SDL_CONTROLLER_BUTTON_A, PAD_INPUT_1},
    {SDL_CONTROLLER_BUTTON_B, PAD_INPUT_2},
    {SDL_CONTROLLER_BUTTON_X, PAD_INPUT_3},
    {SDL_CONTROLLER_BUTTON_Y, PAD_INPUT_4},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PAD_INPUT_5},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PAD_INPUT_6},
    {SDL_CONTROLLER_BUTTON_BACK, PAD_INPUT_7},
    {SDL_CONTROLLER_BUTTON_START, PAD_INPUT_8},
};
// Stick positions within this distance of the middle (of 32767) count as centred.
constexpr int kStickDeadZone = 8000;

// Keys that went down during the current pump of events. A key pressed and
// released between two frames is still seen as held for one frame, so a quick
// tap is never lost.
std::array<uint8_t, SDL_NUM_SCANCODES> g_pressedThisPump{};

void NotePress(const SDL_KeyboardEvent& key) {
  const int sc = key.keysym.scancode;
  if (key.repeat == 0 && sc >= 0 && sc < SDL_NUM_SCANCODES) g_pressedThisPump[static_cast<size_t>(sc)] = 1;
}

void ReadKeyboard() {
  int count = 0;
  const Uint8* state = SDL_GetKeyboardState(&count);
  for (const KeyMap& k : kKeyMap) {
    const bool held = k.scancode < count && state[k.scancode] != 0;
    const bool tapped = g_pressedThisPump[static_cast<size_t>(k.scancode)] != 0;
    g_keys[static_cast<size_t>(k.keyCode)] = (held || tapped) ? 1 : 0;
  }
  g_pressedThisPump.fill(0);
}

void ReadController() {
  g_padBits = 0;
  if (g_rt.controller == nullptr) return;
  for (const ButtonBit& b : kButtonBits) {
    if (SDL_GameControllerGetButton(g_rt.controller, b.button) != 0) g_padBits |= b.bit;
  }
  const int x = SDL_GameControllerGetAxis(g_rt.controller, SDL_CONTROLLER_AXIS_LEFTX);
  const int y = SDL_GameControllerGetAxis(g_rt.controller, SDL_CONTROLLER_AXIS_LEFTY);
  if (x < -kStickDeadZone) g_padBits |= PAD_INPUT_LEFT;
  if (x > kStickDeadZone) g_padBits |= PAD_INPUT_RIGHT;
  if (y < -kStickDeadZone) g_padBits |= PAD_INPUT_UP;
  if (y > kStickDeadZone) g_padBits |= PAD_INPUT_DOWN;
}

// Opens the first attached game controller when none is open.
void OpenFirstController() {
  if (g_rt.controller != nullptr) return;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    SDL_GameController* controller = SDL_GameControllerOpen(i);
    if (controller == nullptr) continue;
    g_rt.controller = controller;
    g_rt.controllerId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    return;
  }
}

void CloseController() {
  if (g_rt.controller != nullptr) SDL_GameControllerClose(g_rt.controller);
  g_rt.controller = nullptr;
  g_rt.controllerId = -1;
  g_padBits = 0;
}

// ---- Window ---------------------------------------------------------------------

// The file name of the running program, in the buffer.
const char* ProgramName(char (&path)[4096]) {
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "vorlith";
  path[n] = '\0';
  const char* slash = std::strrchr(path, '/');
  return slash != nullptr ? slash + 1 : path;
}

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
  SDL_RendererInfo info;
  g_rt.vsync = SDL_GetRendererInfo(g_rt.windowRenderer, &info) == 0 &&
               (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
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
  const auto named = [](const char* variable) {
    const char* value = SDL_getenv(variable);
    return value != nullptr && value[0] != '\0';
  };
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if ((asked != nullptr && asked[0] != '\0') || named("WAYLAND_DISPLAY") || named("WAYLAND_SOCKET")) return false;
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

// The one line that tells a user without a display what is wrong and what to do.
void ComplainNoDisplay() {
  const char* display = SDL_getenv("DISPLAY");
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  const bool hasDisplay = display != nullptr && display[0] != '\0';
  const bool hasWayland = wayland != nullptr && wayland[0] != '\0';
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

void ReleaseRuntime() {
  CloseController();
  if (g_rt.presentTexture != nullptr) SDL_DestroyTexture(g_rt.presentTexture);
  if (g_rt.windowRenderer != nullptr) SDL_DestroyRenderer(g_rt.windowRenderer);
  if (g_rt.window != nullptr) SDL_DestroyWindow(g_rt.window);
  if (g_rt.backRenderer != nullptr) SDL_DestroyRenderer(g_rt.backRenderer);
  if (g_rt.back != nullptr) SDL_FreeSurface(g_rt.back);
  if (g_rt.shown != nullptr) SDL_FreeSurface(g_rt.shown);
  g_rt = Runtime{};
}

// ---- Message boxes ---------------------------------------------------------
//
// SDL shows a box from a process it forks (X11; with zenity installed also
// through zenity) and waits for that process. Three things keep such a box in
// step with the game:
//
// - While a box is being shown, every process forked by this one is tied to
//   it (TieBoxProcess, a pthread_atfork child handler): it is killed when the
//   thread that showed the box ends, so a game killed outright takes its box
//   with it, and it takes the default action of SIGINT and SIGTERM itself
//   instead of the game's handlers.
// - SDL turns SIGINT and SIGTERM into a quit event that the next
//   ProcessMessage reports, so in play a signal ends the frame loop. While a
//   box is up nothing pumps events and the box's process is waited for, so a
//   signal would wait until someone answers the box. BoxSignalGuard catches
//   the two signals for the time of the box; a watcher thread then closes the
//   box by killing the processes that showing it started, and once the box
//   call returns the window counts as closed: the next ProcessMessage returns
//   -1 and the program ends as it does on a signal in play. Where no thread
//   can be had, the box is shown without the watcher.
// - The box's processes are the children of the showing thread that were not
//   there before the box, each held by a pidfd and checked to be a live child
//   of this process before it is signalled, so a process id that was reaped
//   and reused meanwhile is never signalled.
//
// Nothing here throws: the box is the report of last resort, shown also when
// memory or threads have run out.

std::atomic<int> g_boxSignal{0};        // the signal that came while a box was up
std::atomic<bool> g_boxShowing{false};  // a box is being shown: forks are its processes
pid_t g_boxParent = 0;                  // this process, as the box's processes see it

extern "C" void NoteBoxSignal(int signal) { g_boxSignal.store(signal); }

// Runs in the child of every fork of this process; only async-signal-safe calls.
extern "C" void TieBoxProcess() {
  if (!g_boxShowing.load()) return;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The game may have ended before the tie held.
  if (getppid() != g_boxParent) _exit(1);
  // The box's process ends on SIGINT and SIGTERM; one that the game ignores stays ignored.
  for (const int signal : {SIGINT, SIGTERM}) {
    struct sigaction old {};
    sigaction(signal, nullptr, &old);
    if (old.sa_handler == SIG_IGN) continue;
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
  }
}

pthread_once_t g_tieRegistered = PTHREAD_ONCE_INIT;
extern "C" void RegisterTie() { pthread_atfork(nullptr, nullptr, TieBoxProcess); }

bool ReadSmallFile(const char* path, char* buffer, size_t capacity) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  size_t used = 0;
  while (used + 1 < capacity) {
    const ssize_t n = read(fd, buffer + used, capacity - 1 - used);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    used += static_cast<size_t>(n);
  }
  close(fd);
  buffer[used] = '\0';
  return true;
}

// True when the process is a child of this process that has not ended.
bool LiveChildOfThisProcess(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  char line[512];
  if (!ReadSmallFile(path, line, sizeof line)) return false;
  // "pid (name) state ppid ...": the name may hold blanks and parentheses.
  const char* close = std::strrchr(line, ')');
  char state = 0;
  int parent = 0;
  if (close == nullptr || std::sscanf(close + 1, " %c %d", &state, &parent) != 2) return false;
  return parent == getpid() && state != 'Z' && state != 'X';
}

// The box is shown by the thread that calls MessageBoxA; its children are the
// box's processes.
pid_t CurrentThread() { return static_cast<pid_t>(syscall(SYS_gettid)); }

class BoxSignalGuard {
 public:
  BoxSignalGuard() {
    g_boxSignal.store(0);
    struct sigaction action {};
    action.sa_handler = NoteBoxSignal;
    sigemptyset(&action.sa_mask);
    // A signal that the process ignores (SIGINT of a job started in the
    // background, say) stays ignored.
    sigaction(SIGINT, nullptr, &oldInt_);
    sigaction(SIGTERM, nullptr, &oldTerm_);
    if (oldInt_.sa_handler != SIG_IGN) sigaction(SIGINT, &action, nullptr);
    if (oldTerm_.sa_handler != SIG_IGN) sigaction(SIGTERM, &action, nullptr);
    thread_ = CurrentThread();
    before_ = LiveChildren(thread_);
    pthread_once(&g_tieRegistered, RegisterTie);
    g_boxParent = getpid();
    g_boxShowing.store(true);
    watching_ = pthread_create(&watcher_, nullptr, Watch, this) == 0;
    // Without a watcher nothing could close the box on a signal: the signals
    // then do what they do without a box.
    if (!watching_) RestoreHandlers();
  }
  ~BoxSignalGuard() {
    if (watching_) {
      done_.store(true);
      pthread_join(watcher_, nullptr);
      RestoreHandlers();
    }
    g_boxShowing.store(false);
  }
  BoxSignalGuard(const BoxSignalGuard&) = delete;
  BoxSignalGuard& operator=(const BoxSignalGuard&) = delete;

 private:
  void RestoreHandlers() {
    sigaction(SIGINT, &oldInt_, nullptr);
    sigaction(SIGTERM, &oldTerm_, nullptr);
  }

  static void* Watch(void* self) {
    auto* guard = static_cast<BoxSignalGuard*>(self);
    using Clock = std::chrono::steady_clock;
    Clock::time_point signalledAt{};
    while (!guard->done_.load()) {
      if (g_boxSignal.load() != 0) {
        if (signalledAt == Clock::time_point{}) signalledAt = Clock::now();
        SignalChildrenSince(guard->thread_, guard->before_, SIGKILL);
        // A box shown inside this process cannot be closed from here: the
        // program then ends at once, as it would have after the box.
        if (Clock::now() - signalledAt > std::chrono::milliseconds(500)) std::_Exit(0);
      }
      const timespec pause{0, 20 * 1000 * 1000};
      nanosleep(&pause, nullptr);
    }
    return nullptr;
  }

  struct sigaction oldInt_ {};
  struct sigaction oldTerm_ {};
  pid_t thread_ = 0;
  ChildProcessSet before_;
  std::atomic<bool> done_{false};
  bool watching_ = false;
  pthread_t watcher_{};
};

// A box's caption or text in UTF-8, converted without an exception: into
// memory had from malloc, or, when none can be had, cut to a fixed buffer.
class BoxText {
 public:
  explicit BoxText(const char* sjis) {
    const size_t length = std::strlen(sjis);
    // A Shift-JIS byte becomes at most three bytes of UTF-8.
    if (length < SIZE_MAX / 4) heap_ = static_cast<char*>(std::malloc(length * 3 + 1));
    if (heap_ != nullptr) {
      SjisToUtf8Into(sjis, length, heap_, length * 3 + 1);
    } else {
      SjisToUtf8Into(sjis, length, fixed_, sizeof fixed_);
    }
  }
  ~BoxText() { std::free(heap_); }
  BoxText(const BoxText&) = delete;
  BoxText& operator=(const BoxText&) = delete;
  const char* get() const { return heap_ != nullptr ? heap_ : fixed_; }

 private:
  char* heap_ = nullptr;
  char fixed_[1024];
};

// Opens a connection with the library's open function and closes it again;
// false when the library or the connection cannot be had.
template <typename Close>
bool Connects(const char* library, const char* openName, const char* closeName) {
  void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return false;
  using Open = void* (*)(const char*);
  const auto open = reinterpret_cast<Open>(dlsym(handle, openName));
  const auto close = reinterpret_cast<Close>(dlsym(handle, closeName));
  bool connected = false;
  if (open != nullptr && close != nullptr) {
    if (void* connection = open(nullptr)) {
      connected = true;
      close(connection);
    }
  }
  dlclose(handle);
  return connected;
}

// True when a box could be seen: an X server or a Wayland compositor accepts a
// connection now, as the box's own would. Without one SDL may still report a
// box shown (zenity, which it starts, fails on its own), and the text would
// reach nobody.
bool DisplayReachable() {
  const char* display = SDL_getenv("DISPLAY");
  if (display != nullptr && display[0] != '\0' &&
      Connects<int (*)(void*)>("libX11.so.6", "XOpenDisplay", "XCloseDisplay")) {
    return true;
  }
  // A compositor's socket handed over by WAYLAND_SOCKET would be used up by a
  // trial connection: it counts as reachable.
  if (SDL_getenv("WAYLAND_SOCKET") != nullptr) return true;
  // Only a compositor that WAYLAND_DISPLAY names counts, as without a window.
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  return wayland != nullptr && wayland[0] != '\0' &&
         Connects<void (*)(void*)>("libwayland-client.so.0", "wl_display_connect", "wl_display_disconnect");
}

void WriteBox(const BoxText& caption, const BoxText& text) {
  std::fprintf(stderr, "%s: %s\n", caption.get(), text.get());
}

}  // namespace

bool ChildProcessSet::Holds(pid_t pid) const {
  for (int i = 0; i < count; ++i) {
    if (pids[static_cast<size_t>(i)] == pid) return true;
  }
  return false;
}

ChildProcessSet LiveChildren(pid_t thread) {
  ChildProcessSet set;
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/task/%d/children", static_cast<int>(thread));
  char list[4096];
  if (!ReadSmallFile(path, list, sizeof list)) return set;
  const char* at = list;
  while (set.count < ChildProcessSet::kMax) {
    char* end = nullptr;
    const long pid = std::strtol(at, &end, 10);
    if (end == at) break;
    at = end;
    if (pid > 0 && LiveChildOfThisProcess(static_cast<pid_t>(pid))) {
      set.pids[static_cast<size_t>(set.count++)] = static_cast<pid_t>(pid);
    }
  }
  return set;
}

int SignalChildrenSince(pid_t thread, const ChildProcessSet& before, int signal) {
  const ChildProcessSet now = LiveChildren(thread);
  int signalled = 0;
  for (int i = 0; i < now.count; ++i) {
    const pid_t pid = now.pids[static_cast<size_t>(i)];
    if (before.Holds(pid)) continue;
    const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0) continue;
    // Checked once held: if the id was reaped and reused before the pidfd was
    // opened, it now names a process that is no live child of this one.
    if (LiveChildOfThisProcess(pid) && syscall(SYS_pidfd_send_signal, fd, signal, nullptr, 0) == 0) {
      ++signalled;
    }
    close(fd);
  }
  return signalled;
}

const unsigned char* FindIconResource(int id, size_t* size) {
  for (int i = 0; i < g_iconResourceCount; ++i) {
    if (g_iconResources[i].id == id) {
      *size = g_iconResources[i].size;
      return g_iconResources[i].bytes;
    }
  }
  return nullptr;
}

}  // namespace plat

using namespace plat;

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
  const bool headless = g_rt.headless;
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

int SetDrawScreen(int screen) { return screen == DX_SCREEN_BACK ? 0 : -1; }

int ClearDrawScreen() {
  if (g_hl.active) g_hl.log.clear();
  LogDraw(DrawOp::Clear);
  if (g_rt.backRenderer == nullptr) return -1;
  SDL_SetRenderDrawColor(g_rt.backRenderer, 0, 0, 0, 255);
  SDL_RenderClear(g_rt.backRenderer);
  return 0;
}

int ScreenFlip() {
  if (!g_rt.initialised) return -1;
  if (HeadlessCounters* n = Counters()) n->flips += 1;
  SDL_RenderFlush(g_rt.backRenderer);
  if (g_rt.headless) {
    LogDraw(DrawOp::Flip);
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

int ProcessMessage() {
  if (!g_rt.initialised) return -1;
  const int pass = g_rt.passes++;
  if (g_rt.headless) {
    if (g_hl.hook != nullptr) g_hl.hook(pass, g_hl.hookUser);
    return g_hl.closeRequested ? -1 : 0;
  }
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    switch (event.type) {
      case SDL_QUIT:
        g_rt.closed = true;
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) g_rt.closed = true;
        break;
      case SDL_KEYDOWN:
        NotePress(event.key);
        break;
      case SDL_CONTROLLERDEVICEADDED:
        OpenFirstController();
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        if (event.cdevice.which == g_rt.controllerId) {
          CloseController();
          OpenFirstController();
        }
        break;
      default:
        break;
    }
  }
  ReadKeyboard();
  ReadController();
  return g_rt.closed ? -1 : 0;
}

int GetNowCount(int /*useHighResolution*/) {
  if (g_hl.active) return static_cast<int>(g_hl.clock);
  timespec ts{};
  if (clock_gettime(CLOCK_BOOTTIME, &ts) != 0) clock_gettime(CLOCK_MONOTONIC, &ts);
  const uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
  // The low 32 bits, read as a signed int (two's complement).
  return static_cast<int>(static_cast<uint32_t>(ms));
}

int CheckHitKey(int keyCode) {
  if (keyCode < 0 || keyCode >= KEY_CODE_COUNT) return 0;
  return g_keys[static_cast<size_t>(keyCode)] != 0 ? 1 : 0;
}

int GetJoypadInputState(int inputType) {
  if (inputType != DX_INPUT_KEY_PAD1) return 0;
  int bits = g_hl.active ? g_hl.controllerBits : g_padBits;
  for (const KeyBit& k : kKeyBits) {
    if (g_keys[static_cast<size_t>(k.keyCode)] != 0) bits |= k.bit;
  }
  return bits;
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  const char* safeText = text != nullptr ? text : "";
  const char* safeCaption = caption != nullptr ? caption : "";
  if (g_hl.active) {
    MessageBoxRecord record;
    record.caption = safeCaption;
    record.text = safeText;
    record.type = type;
    record.hadOwner = owner != nullptr;
    g_hl.messageBoxes.push_back(record);
    return IDOK;
  }
  const BoxText utf8Caption(safeCaption);
  const BoxText utf8Text(safeText);
  // With no window and no display to reach, no box can be seen.
  if (g_rt.window == nullptr && !DisplayReachable()) {
    WriteBox(utf8Caption, utf8Text);
    return IDOK;
  }
  bool asked = false;
  int shown = 0;
  {
    BoxSignalGuard guard;
    // A program that was already asked to end shows no box: the quit waits for
    // its next ProcessMessage. The guard is up first, so that a signal that
    // comes during this test is noted too.
    if (g_rt.initialised) {
      SDL_PumpEvents();
      asked = g_rt.closed || SDL_HasEvent(SDL_QUIT) == SDL_TRUE;
    }
    asked = asked || g_boxSignal.load() != 0;
    if (!asked) {
      shown = SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, utf8Caption.get(), utf8Text.get(),
                                       g_rt.window);
    }
  }
  // Read once the old handlers are back, so that no signal falls in between.
  const int signal = g_boxSignal.load();
  if (signal != 0) {
    // As a signal in play: the next ProcessMessage reports the window closed.
    // Before DxLib_Init there is no loop to end; the signal takes its course.
    if (g_rt.initialised) {
      g_rt.closed = true;
    } else {
      raise(signal);
    }
  } else if (!asked && shown != 0) {
    WriteBox(utf8Caption, utf8Text);
  }
  return IDOK;
}
