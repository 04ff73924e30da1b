// Input: the keyboard and the first game controller, read from SDL's events by
// ProcessMessage, and the key and joypad state that the programs ask for.
#include <cstdint>

#include "platform/internal.h"

namespace plat {

// Holds 1 for a key that is down, indexed by KEY_INPUT_* code. ReadKeyboard fills it in a real
// window, HeadlessSetKey in the headless mode; CheckHitKey and GetJoypadInputState read it the
// same way in both.
std::array<uint8_t, KEY_CODE_COUNT> g_keys{};
// Bits of the real controller alone; the keyboard's share is added when GetJoypadInputState is
// called.
int g_padBits = 0;

namespace {

// ---- Keys ---------------------------------------------------------------------

struct KeyMap {
  SDL_Scancode scancode;
  int keyCode;
};
// Scancodes name positions on the keyboard, so the keys keep their places under other layouts.
// ReadKeyboard updates just the codes listed here; a new key needs a row before CheckHitKey can
// see it in a real window.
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
// Several keys may share a bit, as the arrows and the number pad do. Escape and 1 have no bit and
// are seen through CheckHitKey alone.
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
  // Repeats are skipped: if a long-held key sent a repeat and its release in one pump, it would
  // otherwise count as a fresh tap and stay down a frame too long.
  if (key.repeat == 0 && sc >= 0 && sc < SDL_NUM_SCANCODES) g_pressedThisPump[static_cast<size_t>(sc)] = 1;
}

// Must run after the event loop, which both brings SDL's key state up to date and collects the
// taps merged here.
void ReadKeyboard() {
  int count = 0;
  const Uint8* state = SDL_GetKeyboardState(&count);
  for (const KeyMap& k : kKeyMap) {
    const bool held = k.scancode < count && state[k.scancode] != 0;
    const bool tapped = g_pressedThisPump[static_cast<size_t>(k.scancode)] != 0;
    g_keys[static_cast<size_t>(k.keyCode)] = (held || tapped) ? 1 : 0;
  }
  // Clearing ends a tap after one pass; a key still held stays down through SDL's state.
  g_pressedThisPump.fill(0);
}

// The bits are rebuilt from zero, so released buttons drop out. The stick adds to the direction
// pad: x = 8000 is still centred, 8001 means right, and a diagonal sets two bits. SDL's y axis
// grows downwards.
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

}  // namespace

// Opens the first attached game controller when none is open.
void OpenFirstController() {
  // Keeps the controller in use when a second one is plugged in.
  if (g_rt.controller != nullptr) return;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    // SDL also lists joysticks for which it has no controller mapping; those are passed over.
    if (!SDL_IsGameController(i)) continue;
    SDL_GameController* controller = SDL_GameControllerOpen(i);
    if (controller == nullptr) continue;
    g_rt.controller = controller;
    // The removal event names the device by instance id, not by the index used for opening, so the
    // id is kept for that comparison.
    g_rt.controllerId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    return;
  }
}

// Also fine when none is open. Dropping the pointer lets OpenFirstController choose again, and
// clearing the bits keeps a direction held at unplugging from sticking.
void CloseController() {
  if (g_rt.controller != nullptr) SDL_GameControllerClose(g_rt.controller);
  g_rt.controller = nullptr;
  g_rt.controllerId = -1;
  g_padBits = 0;
}

}  // namespace plat

using namespace plat;

// One pass of the frame loop: returns 0 to go on and -1 before initialisation or once closing was
// asked for. Key and controller state change here and then stay fixed until the next pass, so all
// queries within a frame agree.
int ProcessMessage() {
  if (!g_rt.initialised) return -1;
  const int pass = g_rt.passes++;
  if (g_rt.headless) {
    if (g_hl.hook != nullptr) g_hl.hook(pass, g_hl.hookUser);
    // Read after the hook, so a close request made by the hook takes effect in the same pass.
    // Returning here also keeps SDL's keyboard from overwriting the keys set by the test.
    return g_hl.closeRequested ? -1 : 0;
  }
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    switch (event.type) {
      case SDL_QUIT:
        // The loop still empties the queue; the flag is kept in g_rt, so later passes report the
        // close as well.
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
          // Another controller that is still attached takes over at once, without waiting for an
          // event of its own.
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

int CheckHitKey(int keyCode) {
  if (keyCode < 0 || keyCode >= KEY_CODE_COUNT) return 0;
  return g_keys[static_cast<size_t>(keyCode)] != 0 ? 1 : 0;
}

// Merges controller and keyboard by OR, so the down arrow and number pad 2 held together give
// PAD_INPUT_DOWN once. Inputs other than DX_INPUT_KEY_PAD1 read as nothing pressed.
int GetJoypadInputState(int inputType) {
  if (inputType != DX_INPUT_KEY_PAD1) return 0;
  int bits = g_hl.active ? g_hl.controllerBits : g_padBits;
  for (const KeyBit& k : kKeyBits) {
    if (g_keys[static_cast<size_t>(k.keyCode)] != 0) bits |= k.bit;
  }
  return bits;
}
