// Keys and joypad bits, the frame loop's pass hook, the clock, the life cycle,
// message boxes, and the real window (no display; Xvfb when it is installed).
#include <SDL.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "fixtures.h"

namespace {

TEST(Keys, EachKeySetsItsJoypadBit) {
  HeadlessEnable();
  ASSERT_EQ(DxLib_Init(), 0);
  struct Case {
    int key;
    int bit;
  };
  const Case cases[] = {
      {KEY_INPUT_DOWN, PAD_INPUT_DOWN},   {KEY_INPUT_NUMPAD2, PAD_INPUT_DOWN}, {KEY_INPUT_LEFT, 0x2},
      {KEY_INPUT_NUMPAD4, 0x2},           {KEY_INPUT_RIGHT, 0x4},              {KEY_INPUT_NUMPAD6, 0x4},
      {KEY_INPUT_UP, PAD_INPUT_UP},       {KEY_INPUT_NUMPAD8, PAD_INPUT_UP},   {KEY_INPUT_Z, 0x10},
      {KEY_INPUT_X, 0x20},                {KEY_INPUT_C, 0x40},                 {KEY_INPUT_A, 0x80},
      {KEY_INPUT_S, 0x100},               {KEY_INPUT_D, 0x200},                {KEY_INPUT_Q, 0x400},
      {KEY_INPUT_W, 0x800},               {KEY_INPUT_ESCAPE, 0},               {KEY_INPUT_1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    HeadlessReleaseAllKeys();
    EXPECT_EQ(GetJoypadInputState(DX_INPUT_KEY_PAD1), 0);
    EXPECT_EQ(CheckHitKey(c.key), 0);
    HeadlessSetKey(c.key, true);
    EXPECT_EQ(CheckHitKey(c.key), 1);
    EXPECT_EQ(GetJoypadInputState(DX_INPUT_KEY_PAD1), c.bit);
    EXPECT_EQ(GetJoypadInputState(0x1002), 0);  // another input type
  }
  // Q and S each have a bit that no other key sets.
  for (int bit : {0x400, 0x100}) {
    int setters = 0;
    for (const Case& c : cases) setters += (c.bit & bit) != 0 ? 1 : 0;
    EXPECT_EQ(setters, 1);
  }
  // Keys and the controller merge; releasing one key keeps the others.
  HeadlessReleaseAllKeys();
  HeadlessSetKey(KEY_INPUT_LEFT, true);
  HeadlessSetKey(KEY_INPUT_Z, true);
  HeadlessSetControllerBits(PAD_INPUT_RIGHT | PAD_INPUT_2);
  EXPECT_EQ(GetJoypadInputState(DX_INPUT_KEY_PAD1), 0x2 | 0x10 | 0x4 | 0x20);
  HeadlessSetKey(KEY_INPUT_Z, false);
  EXPECT_EQ(GetJoypadInputState(DX_INPUT_KEY_PAD1), 0x2 | 0x4 | 0x20);
  EXPECT_EQ(CheckHitKey(-1), 0);
  EXPECT_EQ(CheckHitKey(256), 0);
  EXPECT_EQ(CheckHitKey(INT_MAX), 0);
  DxLib_End();
}

struct HookLog {
  std::vector<int> passes;
  std::vector<int32_t> clocks;
  int closeAt = -1;
};

void RecordPass(int pass, void* user) {
  auto* log = static_cast<HookLog*>(user);
  log->passes.push_back(pass);
  log->clocks.push_back(GetNowCount());
  if (pass == 1) HeadlessSetKey(KEY_INPUT_ESCAPE, true);
  if (pass == log->closeAt) HeadlessRequestClose();
}

TEST(FrameLoop, PassHookNumbersProcessMessageCallsAndCloseEndsTheLoop) {
  HeadlessEnable();
  HookLog log;
  log.closeAt = 3;
  HeadlessSetPassHook(RecordPass, &log);
  HeadlessSetClock(500);
  HeadlessSetClockStep(17);
  ASSERT_EQ(DxLib_Init(), 0);
  std::vector<int> results;
  std::vector<int> escape;
  for (int i = 0; i < 6; ++i) {
    results.push_back(ProcessMessage());
    escape.push_back(CheckHitKey(KEY_INPUT_ESCAPE));
    ClearDrawScreen();
    ScreenFlip();
  }
  EXPECT_EQ(log.passes, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(log.clocks, (std::vector<int32_t>{500, 517, 534, 551, 568, 585}));
  EXPECT_EQ(results, (std::vector<int>{0, 0, 0, -1, -1, -1}));
  EXPECT_EQ(escape, (std::vector<int>{0, 1, 1, 1, 1, 1}));
  DxLib_End();
  // A new start numbers its passes from 0 again.
  HeadlessEnable();
  HookLog again;
  HeadlessSetPassHook(RecordPass, &again);
  ASSERT_EQ(DxLib_Init(), 0);
  EXPECT_EQ(ProcessMessage(), 0);
  EXPECT_EQ(again.passes, std::vector<int>{0});
  DxLib_End();
}

TEST(Clock, VirtualClockWrapsWithoutOverflow) {
  HeadlessEnable();
  ASSERT_EQ(DxLib_Init(), 0);
  EXPECT_EQ(GetNowCount(), 0);
  HeadlessSetClock(INT_MAX);
  HeadlessAdvanceClock(1);
  EXPECT_EQ(GetNowCount(), INT_MIN);
  HeadlessSetClockStep(7000);
  HeadlessSetClock(-1);
  ScreenFlip();
  EXPECT_EQ(GetNowCount(), 6999);
  EXPECT_EQ(HeadlessClock(), 6999);
  HeadlessAdvanceClock(-7000);
  EXPECT_EQ(GetNowCount(), -1);
  DxLib_End();
}

TEST(LifeCycle, InitAndEndRepeatFromACleanTable) {
  const std::string dir = MakeTempFolder();
  WriteBmp(dir + "/p.bmp", SolidPicture(8, 8, 0xFF00FF00u));
  int first = -1;
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    HeadlessEnable();
    HeadlessSetFileRoot(dir);
    ASSERT_EQ(DxLib_Init(), 0);
    const int h = LoadGraph("p.bmp");
    ASSERT_NE(h, -1);
    if (round == 0) first = h;
    EXPECT_EQ(h, first);  // handles are reissued from a clean table
    int frames[4];
    ASSERT_EQ(LoadDivGraph("p.bmp", 4, 2, 2, 4, 4, frames), 0);
    ASSERT_NE(FileRead_open("p.bmp", FALSE), 0);
    SetFontSize(40);
    DrawString(0, 0, "x", 0xFFFFFFu);
    EXPECT_EQ(HeadlessGetCounters().liveGraphs, 5);
    EXPECT_EQ(HeadlessGetCounters().openFiles, 1);
    EXPECT_EQ(DxLib_End(), 0);
    EXPECT_EQ(HeadlessGetCounters().liveGraphs, 0);
    EXPECT_EQ(HeadlessGetCounters().openFiles, 0);
    EXPECT_EQ(HeadlessGetCounters().initCalls, 1);
    EXPECT_EQ(HeadlessGetCounters().endCalls, 1);
    // After the end, handles of the old table are invalid and drawing fails.
    EXPECT_EQ(DrawGraph(0, 0, h, TRUE), -1);
    EXPECT_EQ(ScreenFlip(), -1);
    EXPECT_EQ(ProcessMessage(), -1);
  }
  RemoveFolder(dir);
}

TEST(LifeCycle, SettingsBeforeStartAreCounted) {
  HeadlessEnable();
  EXPECT_EQ(HeadlessGetCounters().windowed, 0);
  const char caption[] = "\x83\x55\x83\x93\x83\x65\x83\x42\x83\x4a";
  EXPECT_EQ(SetMainWindowText(caption), 0);
  EXPECT_EQ(ChangeWindowMode(TRUE), 0);
  EXPECT_EQ(SetWindowIconID(102), -1);  // no resource 102 in this test program
  ASSERT_EQ(DxLib_Init(), 0);
  EXPECT_EQ(SetDrawScreen(DX_SCREEN_BACK), 0);
  const HeadlessCounters& c = HeadlessGetCounters();
  EXPECT_EQ(c.caption, caption);
  EXPECT_EQ(c.windowModeCalls, 1);
  EXPECT_EQ(c.windowed, TRUE);
  EXPECT_EQ(c.iconId, 102);
  EXPECT_EQ(c.initCalls, 1);
  DxLib_End();
  // Nothing works before DxLib_Init.
  HeadlessEnable();
  EXPECT_EQ(LoadGraph("x.bmp"), -1);
  EXPECT_EQ(ClearDrawScreen(), -1);
  EXPECT_EQ(DrawString(0, 0, "x", 0), -1);
}

TEST(MessageBox, HeadlessRecordsTheBytesAndReturnsOk) {
  HeadlessEnable();
  ASSERT_EQ(DxLib_Init(), 0);
  const char caption[] = "\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x83\x47\x83\x89\x81\x5b";
  EXPECT_EQ(MessageBoxA(nullptr, "text", caption, MB_OK), IDOK);
  int owner = 0;
  EXPECT_EQ(MessageBoxA(&owner, "second", "c", MB_OK), IDOK);
  const std::vector<MessageBoxRecord>& boxes = HeadlessMessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, caption);
  EXPECT_EQ(boxes[0].text, "text");
  EXPECT_EQ(boxes[0].type, MB_OK);
  EXPECT_FALSE(boxes[0].hadOwner);
  EXPECT_TRUE(boxes[1].hadOwner);
  DxLib_End();
  EXPECT_EQ(HeadlessMessageBoxes().size(), 2u);  // kept after the end
}

// ---- The real window ----------------------------------------------------------

// A display number that no X server holds (no socket, no lock file), or "".
std::string UnusedDisplay() {
  for (int n = 99; n >= 90; --n) {
    const std::string number = std::to_string(n);
    if (!std::filesystem::exists("/tmp/.X11-unix/X" + number) &&
        !std::filesystem::exists("/tmp/.X" + number + "-lock")) {
      return ":" + number;
    }
  }
  return "";
}

// DISPLAY as given ("": unset), no Wayland, and PATH as given (nullptr: as it is).
[[noreturn]] void StartWithoutDisplay(const std::string& display, const char* path) {
  if (display.empty()) {
    unsetenv("DISPLAY");
  } else {
    setenv("DISPLAY", display.c_str(), 1);
  }
  unsetenv("WAYLAND_DISPLAY");
  setenv("SDL_VIDEODRIVER", "x11", 1);
  if (path != nullptr) setenv("PATH", path, 1);
  const int init = DxLib_Init();
  const int box = MessageBoxA(nullptr, "\x83\x51\x81\x5b\x83\x80", "\x83\x4c", MB_OK);
  std::exit(init == -1 && box == IDOK ? 0 : 1);
}

// Without a display the box's text goes to stderr, also where SDL would hand
// the box to zenity, which then fails to open a display while SDL reports the
// box shown. The stand-in zenity fails as the real one does there.
TEST(RealWindow, NoDisplayFailsInitAndMessageBoxGoesToStderr) {
  if (HeadlessActive()) GTEST_SKIP() << "needs a process of its own (ctest runs each test alone)";
  const std::string dir = MakeTempFolder();
  const std::string standIn = dir + "/stand-in";
  WriteBytes(standIn + "/zenity", "#!/bin/sh\necho 'zenity: cannot open display' >&2\nexit 1\n");
  std::filesystem::permissions(standIn + "/zenity", std::filesystem::perms::owner_all);
  std::filesystem::create_directories(dir + "/empty");
  const std::string unused = UnusedDisplay();
  const struct {
    const char* what;
    std::string display;
    std::string path;
  } cases[] = {
      {"no display variables, no zenity", "", dir + "/empty"},
      {"no display variables, a zenity that cannot open a display", "", standIn},
      {"DISPLAY naming no server, a zenity that cannot open a display", unused, standIn},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.what == cases[2].what && unused.empty()) continue;  // no unused display number
    EXPECT_EXIT(StartWithoutDisplay(c.display, c.path.c_str()), testing::ExitedWithCode(0), "キ: ゲーム");
  }
  RemoveFolder(dir);
}

TEST(RealWindow, NoDisplayMessageBoxGoesToStderrWithTheInstalledZenity) {
  if (HeadlessActive()) GTEST_SKIP() << "needs a process of its own (ctest runs each test alone)";
  if (std::system("command -v zenity > /dev/null 2>&1") != 0) {
    GTEST_SKIP() << "zenity is not installed, so this case cannot run here (the stand-in zenity of "
                    "NoDisplayFailsInitAndMessageBoxGoesToStderr stands for it)";
  }
  EXPECT_EXIT(StartWithoutDisplay("", nullptr), testing::ExitedWithCode(0), "キ: ゲーム");
}

// DISPLAY names no server: SDL falls back to its offscreen driver, whose window
// nobody sees. That fails the start with one line on stderr, unless
// SDL_VIDEODRIVER asked for that driver by name. Exits 20 when DxLib_Init
// succeeded, 21 when it failed.
[[noreturn]] void StartOnUnreachableDisplay(const std::string& display, const char* driver) {
    setenv("DISPLAY", display.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    if (driver != nullptr) {
      setenv("SDL_VIDEODRIVER", driver, 1);
    } else {
      unsetenv("SDL_VIDEODRIVER");
    }
    ChangeWindowMode(TRUE);
    const int init = DxLib_Init();
    if (init == 0) DxLib_End();
    _exit(init == 0 ? 20 : 21);
}

TEST(RealWindow, AWindowNobodySeesFailsInitUnlessAskedFor) {
  if (HeadlessActive()) GTEST_SKIP() << "needs a process of its own (ctest runs each test alone)";
  const std::string display = UnusedDisplay();
  if (display.empty()) GTEST_SKIP() << "no unused display number";
  EXPECT_EXIT(StartOnUnreachableDisplay(display, nullptr), testing::ExitedWithCode(21),
              "platform: no display to open the window on: cannot reach the X server DISPLAY=" + display +
                  "; start the program in a desktop session, or set DISPLAY to a running X server");
  EXPECT_EXIT(StartOnUnreachableDisplay(display, "offscreen"), testing::ExitedWithCode(20), "");
}

// Ends a child of a real-window test. _exit skips the leak check at exit,
// which reports what the system's display and D-Bus libraries keep.
[[noreturn]] void Leave(int status) { _exit(status); }

[[noreturn]] void RunWindowed(const std::string& display) {
    setenv("DISPLAY", display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    SetMainWindowText("\x83\x55\x83\x93\x83\x65\x83\x42\x83\x4a");
    SetWindowIconID(901);
    ChangeWindowMode(TRUE);
    if (DxLib_Init() != 0) Leave(10);
    SDL_Window* window = SDL_GetWindowFromID(1);
    if (window == nullptr) Leave(11);
    if (std::string(SDL_GetWindowTitle(window)) != "ザンティカ") Leave(12);
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    if (w != 640 || h != 480) Leave(13);
    const int start = GetNowCount();
    for (int i = 0; i < 5; ++i) {
      if (ProcessMessage() != 0) Leave(14);
      ClearDrawScreen();
      DrawCircle(320, 240, 50, GetColor(255, 0, 0), TRUE);
      DrawString(10, 10, "PUSH Z KEY", GetColor(255, 255, 255));
      ScreenFlip();
    }
    // Five paced flips take time on the clock of the system.
    if (static_cast<uint32_t>(GetNowCount()) - static_cast<uint32_t>(start) < 1u) Leave(15);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    if (ProcessMessage() != -1 || ProcessMessage() != -1) Leave(16);
    DxLib_End();
    Leave(0);
}

TEST(RealWindow, WindowTakesCaptionSizeAndPresentsFrames) {
  if (HeadlessActive()) GTEST_SKIP() << "needs a process of its own (ctest runs each test alone)";
  Xvfb x;
  if (x.display().empty()) GTEST_SKIP() << "no Xvfb";
  EXPECT_EXIT(RunWindowed(x.display()), testing::ExitedWithCode(0), "");
}

[[noreturn]] void RunFullScreen(const std::string& display) {
    setenv("DISPLAY", display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    if (DxLib_Init() != 0) Leave(10);
    SDL_Window* window = SDL_GetWindowFromID(1);
    if (window == nullptr) Leave(11);
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) Leave(12);
    ClearDrawScreen();
    ScreenFlip();
    DxLib_End();
    // A second start in the same process works as well.
    ChangeWindowMode(TRUE);
    if (DxLib_Init() != 0) Leave(13);
    DxLib_End();
    Leave(0);
}

// A virtual game controller plugged in and out while the window runs.
[[noreturn]] void RunWithController(const std::string& display) {
  setenv("DISPLAY", display.c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  ChangeWindowMode(TRUE);
  if (DxLib_Init() != 0) Leave(10);
  if (ProcessMessage() != 0 || GetJoypadInputState(DX_INPUT_KEY_PAD1) != 0) Leave(11);
  SDL_VirtualJoystickDesc desc;
  SDL_zero(desc);
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  const int device = SDL_JoystickAttachVirtualEx(&desc);
  if (device < 0) Leave(12);
  SDL_Joystick* stick = SDL_JoystickOpen(device);
  if (stick == nullptr) Leave(13);
  struct Step {
    int button;    // pressed alone, or -1
    int axis;      // moved to value, or -1
    int value;
    int expected;  // joypad bits
  };
  const Step steps[] = {
      // Every button the platform maps, alone. On the game's title A starts stage 1,
      // Back stage 2, the right shoulder stage 3, the left shoulder stage 4, Y grants
      // the bonus lives and X does nothing.
      {SDL_CONTROLLER_BUTTON_A, -1, 0, PAD_INPUT_1},
      {SDL_CONTROLLER_BUTTON_B, -1, 0, PAD_INPUT_2},
      {SDL_CONTROLLER_BUTTON_Y, -1, 0, PAD_INPUT_4},
      {SDL_CONTROLLER_BUTTON_START, -1, 0, PAD_INPUT_8},
      {SDL_CONTROLLER_BUTTON_X, -1, 0, PAD_INPUT_3},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, -1, 0, PAD_INPUT_5},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, -1, 0, PAD_INPUT_6},
      {SDL_CONTROLLER_BUTTON_BACK, -1, 0, PAD_INPUT_7},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, -1, 0, PAD_INPUT_LEFT},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, -1, 0, PAD_INPUT_RIGHT},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, -1, 0, PAD_INPUT_UP},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, -1, 0, PAD_INPUT_DOWN},
      {-1, SDL_CONTROLLER_AXIS_LEFTX, -20000, PAD_INPUT_LEFT},
      {-1, SDL_CONTROLLER_AXIS_LEFTX, 20000, PAD_INPUT_RIGHT},
      {-1, SDL_CONTROLLER_AXIS_LEFTX, 7000, 0},  // within the dead zone
      {-1, SDL_CONTROLLER_AXIS_LEFTY, 20000, PAD_INPUT_DOWN},
      {-1, SDL_CONTROLLER_AXIS_LEFTY, -20000, PAD_INPUT_UP},
  };
  int code = 20;
  for (const Step& s : steps) {
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) SDL_JoystickSetVirtualButton(stick, b, 0);
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) SDL_JoystickSetVirtualAxis(stick, a, 0);
    if (s.button >= 0) SDL_JoystickSetVirtualButton(stick, s.button, 1);
    if (s.axis >= 0) SDL_JoystickSetVirtualAxis(stick, s.axis, static_cast<Sint16>(s.value));
    ProcessMessage();
    ProcessMessage();
    if (GetJoypadInputState(DX_INPUT_KEY_PAD1) != s.expected) Leave(code);
    ++code;
  }
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
  ProcessMessage();
  SDL_JoystickClose(stick);
  SDL_JoystickDetachVirtual(device);
  ProcessMessage();
  if (GetJoypadInputState(DX_INPUT_KEY_PAD1) != 0) Leave(40);  // unplugged: no bits
  DxLib_End();
  Leave(0);
}

TEST(RealWindow, ControllerHotPlugAndMapping) {
  if (HeadlessActive()) GTEST_SKIP() << "needs a process of its own (ctest runs each test alone)";
  Xvfb x;
  if (x.display().empty()) GTEST_SKIP() << "no Xvfb";
  EXPECT_EXIT(RunWithController(x.display()), testing::ExitedWithCode(0), "");
}

// SIGTERM while a message box is up: the box closes, MessageBoxA returns IDOK,
// and the next ProcessMessage reports the window closed, as after a signal in
// the frame loop. Exits 7 when all of that held.
[[noreturn]] void RunSignalDuringBox(const std::string& display) {
  setenv("DISPLAY", display.c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  ChangeWindowMode(TRUE);
  if (setpgid(0, 0) != 0) Leave(9);
  if (DxLib_Init() != 0) Leave(10);
  if (ProcessMessage() != 0) Leave(11);
  const pid_t self = getpid();
  std::atomic<bool> returned{false};
  std::thread sender([self, &returned] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    kill(self, SIGTERM);
    // A box that waits on is a failure, not a hang of the test: this process
    // and the box's own (its process group) are ended.
    for (int i = 0; i < 300 && !returned.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!returned.load()) kill(-self, SIGKILL);
  });
  const int result = MessageBoxA(nullptr, "\x83\x51\x81\x5b\x83\x80", "\x83\x4c", MB_OK);
  returned.store(true);
  sender.join();
  if (result != IDOK) Leave(12);
  if (ProcessMessage() != -1) Leave(13);
  DxLib_End();
  Leave(7);
}

TEST(RealWindow, SignalWhileABoxIsUpClosesItAndEndsTheLoop) {
  if (HeadlessActive()) GTEST_SKIP() << "needs a process of its own (ctest runs each test alone)";
  Xvfb x;
  if (x.display().empty()) GTEST_SKIP() << "no Xvfb";
  EXPECT_EXIT(RunSignalDuringBox(x.display()), testing::ExitedWithCode(7), "");
}

TEST(RealWindow, FullScreenTakesTheDesktopSize) {
  if (HeadlessActive()) GTEST_SKIP() << "needs a process of its own (ctest runs each test alone)";
  Xvfb x;
  if (x.display().empty()) GTEST_SKIP() << "no Xvfb";
  EXPECT_EXIT(RunFullScreen(x.display()), testing::ExitedWithCode(0), "");
}

// A key pressed and released between two frames is held for one frame, then up.
[[noreturn]] void RunQuickTap(const std::string& display) {
  setenv("DISPLAY", display.c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  ChangeWindowMode(TRUE);
  if (DxLib_Init() != 0) Leave(10);
  if (ProcessMessage() != 0 || CheckHitKey(KEY_INPUT_Z) != 0) Leave(11);
  SDL_Event down{};
  down.type = SDL_KEYDOWN;
  down.key.state = SDL_PRESSED;
  down.key.keysym.scancode = SDL_SCANCODE_Z;
  SDL_Event up = down;
  up.type = SDL_KEYUP;
  up.key.state = SDL_RELEASED;
  SDL_PushEvent(&down);
  SDL_PushEvent(&up);
  ProcessMessage();
  if (CheckHitKey(KEY_INPUT_Z) != 1) Leave(12);
  if ((GetJoypadInputState(DX_INPUT_KEY_PAD1) & PAD_INPUT_1) == 0) Leave(13);
  ProcessMessage();
  if (CheckHitKey(KEY_INPUT_Z) != 0) Leave(14);
  // A repeat of a held key is no new press.
  down.key.repeat = 1;
  SDL_PushEvent(&down);
  ProcessMessage();
  if (CheckHitKey(KEY_INPUT_Z) != 0) Leave(15);
  DxLib_End();
  Leave(0);
}

TEST(RealWindow, QuickTapIsSeenForOneFrame) {
  if (HeadlessActive()) GTEST_SKIP() << "needs a process of its own (ctest runs each test alone)";
  Xvfb x;
  if (x.display().empty()) GTEST_SKIP() << "no Xvfb";
  EXPECT_EXIT(RunQuickTap(x.display()), testing::ExitedWithCode(0), "");
}

}  // namespace
