// Running the game's own frames in the headless mode, with snapshots of the whole
// game state so that a search can try a key sequence and go back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/game.h"
#include "tools/bot/keyfile.h"

namespace bot {

// Every global of the game (each member named and typed as the global in the
// game's list) and the headless clock.
struct Snapshot {
#define VORLITH_SNAPSHOT_MEMBER(type, name, extent, initial) type name extent;
  GAME_GLOBALS(VORLITH_SNAPSHOT_MEMBER)
#undef VORLITH_SNAPSHOT_MEMBER
  int32_t clock;
};

void Take(Snapshot* s);
void Restore(const Snapshot& s);

// The platform in the headless mode on the repository's media, the clock at
// startClock and stepping stepMs per pass, and the game's own start-up with an
// empty command line (a window). False when the start-up fails.
bool StartUp(const std::string& root, int32_t startClock, int32_t stepMs);

// One pass of the game's own frame loop with these keys held.
void Pass(uint8_t keys);

// Fast passes leave out clearing the back buffer and showing it (ScreenFlip only
// copies the picture and steps the clock, which a fast pass steps itself): the
// game's logic runs the same, at a tenth of the cost. Draw logs of fast passes
// hold no Clear and no Flip.
void SetFastPasses(bool fast);

// Image handles of the game set to -1: drawing then costs next to nothing and the
// game's logic, which never reads a drawing result, runs the same.
void BlankPictures();

// True when the player stands on a floor at rest (as after a frame without keys).
bool AtRestOnFloor();

// Sum of the hit points of the live enemies, and their number.
int LiveEnemyHp();
int LiveEnemies();

}  // namespace bot
