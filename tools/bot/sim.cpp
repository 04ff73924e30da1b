/*
 * Runs the game's real frames one pass at a time and lets a search return to an earlier moment.
 * StartUp comes first, since it sets the virtual clock and the step that fast passes use. Take
 * then copies the globals listed in GAME_GLOBALS and the clock, Restore puts them back, and Pass
 * plays on from there.
 */
#include "tools/bot/sim.h"

#include <cstring>
#include <type_traits>

#include "platform/headless.h"

namespace bot {

namespace {
bool g_fast = false;
int32_t g_stepMs = 16;

// A fast pass's clear and show: the draw log emptied in place of the picture, the
// clock stepped as a flip steps it.
int ForgetDrawing() {
  HeadlessClearLog();
  return 0;
}
int StepClock() {
  HeadlessAdvanceClock(g_stepMs);
  return 0;
}
}  // namespace

void SetFastPasses(bool fast) { g_fast = fast; }

void Take(Snapshot* s) {
#define VORLITH_TAKE_GLOBAL(type, name, extent, initial)                                     \
  static_assert(std::is_trivially_copyable_v<decltype(name)>, #name " is taken as bytes"); \
  static_assert(sizeof(s->name) == sizeof(name));                                          \
  std::memcpy(static_cast<void*>(&s->name), &name, sizeof(name));
  GAME_GLOBALS(VORLITH_TAKE_GLOBAL)
#undef VORLITH_TAKE_GLOBAL
  s->clock = HeadlessClock();
}

// The fast mode, its step and the held keys are not put back; Pass sets all eight keys anew.
void Restore(const Snapshot& s) {
#define VORLITH_RESTORE_GLOBAL(type, name, extent, initial)                                   \
  static_assert(std::is_trivially_copyable_v<decltype(name)>, #name " is restored as bytes"); \
  std::memcpy(static_cast<void*>(&name), &s.name, sizeof(name));
  GAME_GLOBALS(VORLITH_RESTORE_GLOBAL)
#undef VORLITH_RESTORE_GLOBAL
  HeadlessSetClock(s.clock);
}

bool StartUp(const std::string& root, int32_t startClock, int32_t stepMs) {
  HeadlessEnable();
  HeadlessSetFileRoot(root);
  HeadlessSetClock(startClock);
  HeadlessSetClockStep(stepMs);
  g_stepMs = stepMs;
  // The :: is needed because bot::StartUp hides the game's function of that name.
  return ::StartUp("") == 1;
}

void Pass(uint8_t keys) {
  // Released keys are written too, so none stays held from another branch of the search: keys 6
  // holds RIGHT and Z and lets the other six go.
  for (int b = 0; b < 8; ++b) HeadlessSetKey(kKeyCodes[b], (keys & (1u << b)) != 0);
  if (g_fast) {
    FramePass(ForgetDrawing, StepClock);
  } else {
    FramePass();
  }
}

void BlankPictures() {
  g_titleImage = -1;
  for (int& h : g_playerFrames) h = -1;
  g_playerShotImage = -1;
  g_enemyShotImage = -1;
  for (int& h : g_clashFrames) h = -1;
  g_hitSparkImage = -1;
  g_playerHitImage = -1;
  g_lifeIcon = -1;
  g_backgroundImage = -1;
  g_wallImage = -1;
  g_enemyImage = -1;
}

bool AtRestOnFloor() {
  if (g_playerVel.x != 0.0f || g_playerVel.y != 0.0f || g_playerJumping != 0) return false;
  const float x = g_playerPos.x;
  const float footY = g_playerPos.y + kFootOffsetY;
  const Circle feet[2] = {{x - kFootOffsetX, footY, kFootRadius}, {x + kFootOffsetX, footY, kFootRadius}};
  const WallSegment* land = nullptr;
  const WallSegment* wall = nullptr;
  // Speed can be zero in mid-air too, so the feet must also find a segment to land on; the wall
  // result is ignored.
  CollideFeetWithWalls(feet, &land, &wall);
  return land != nullptr;
}

int LiveEnemyHp() {
  int sum = 0;
  for (int i = 0; i < g_enemyCount; ++i)
    if (g_enemies[i].alive == 1) sum += g_enemies[i].hp;
  return sum;
}

int LiveEnemies() {
  int n = 0;
  for (int i = 0; i < g_enemyCount; ++i)
    if (g_enemies[i].alive == 1) ++n;
  return n;
}

}  // namespace bot
