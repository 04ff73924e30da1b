// The definitions of every global of the game, with their start values, made from
// the one list in globals.h.
#include "game/game.h"

#define GAME_GLOBAL_DEFINITION(type, name, extent, initial) type name extent = initial;
GAME_GLOBALS(GAME_GLOBAL_DEFINITION)
#undef GAME_GLOBAL_DEFINITION
