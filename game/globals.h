// Every global of the game, listed once. GAME_GLOBALS(X) calls
//   X(type, name, extent, initial)
// for each global: its type, its name, its array extent (empty for a single
// value) and its value at program start. The declarations (game.h), the
// definitions (globals.cpp), the tests' reset to the start values and the bot's
// snapshots are all made from this list, so a global added here is in all of
// them, and a test of the build fails for writable data of the game that is not
// listed here.
//
// Included by game.h after the records and constants it names; the groups follow
// the modules that own the rules of their globals.
#pragma once

// clang-format off
#define GAME_GLOBALS(X)                                          \
  /* Entry and frame loop (main.cpp). */                         \
  X(GameState, g_gameState, , GameState::Title)                  \
  X(float, g_frameTime, , kInitialFrameTime)                     \
  X(int, g_lastClock, , 0)                                       \
  X(AreaRect, g_activeArea, , kActiveArea)                       \
  X(AreaRect, g_screenArea, , kScreenArea)                       \
  X(int, g_titleImage, , 0)                                      \
  X(int, g_playerFrames, [kPlayerFrameCount], {})                \
  X(int, g_playerShotImage, , 0)                                 \
  X(int, g_enemyShotImage, , 0)                                  \
  X(int, g_clashFrames, [kClashFrameCount], {})                  \
  X(int, g_hitSparkImage, , 0)                                   \
  X(int, g_playerHitImage, , 0)                                  \
  /* Wall map (wallmap.cpp). */                                  \
  X(WallSegment, g_walls, [kMaxWalls], {})                       \
  X(int, g_wallCount, , 0)                                       \
  /* Player (play.cpp). */                                       \
  X(Vec2, g_playerPos, , {})                                     \
  X(Vec2, g_playerVel, , {})                                     \
  X(int, g_playerFacingLeft, , 0)                                \
  X(int, g_playerJumping, , 0)                                   \
  X(int, g_jumpKeyHeld, , 0)                                     \
  X(int, g_fireKeyHeld, , 0)                                     \
  X(int, g_lives, , 0)                                           \
  /* Stages (stages.cpp). */                                     \
  X(StageHooks, g_stageHooks, , kInitialStageHooks)              \
  X(int, g_stageIndex, , kInitialStageIndex)                     \
  X(int, g_livesBonus, , 0)                                      \
  X(int, g_rapidFireMode, , 0)                                   \
  X(int, g_lifeIcon, , 0)                                        \
  X(int, g_backgroundImage, , 0)                                 \
  X(int, g_wallImage, , 0)                                       \
  X(int, g_enemyImage, , 0)                                      \
  X(int, g_firstMapImagesLoaded, , 0)                            \
  X(int, g_fourthMapImagesLoaded, , 0)                           \
  X(int, g_fifthMapImagesLoaded, , 0)                            \
  X(int, g_sixthMapImagesLoaded, , 0)                            \
  /* Title (title.cpp). */                                       \
  X(int, g_secondStageKeyHeld, , 0)                              \
  X(int, g_thirdStageKeyHeld, , 0)                               \
  X(int, g_fourthStageKeyHeld, , 0)                              \
  /* Enemies (enemies.cpp). */                                   \
  X(Enemy, g_enemies, [kMaxEnemies], {})                         \
  X(int, g_enemyCount, , 0)                                      \
  X(EnemyShot, g_enemyShots, [kMaxEnemyShots], {})               \
  /* Player shots (shots.cpp). */                                \
  X(PlayerShot, g_playerShots, [kMaxPlayerShots], {})            \
  /* Effects (effects.cpp). */                                   \
  X(Effect, g_effects, [kMaxEffects], {})                        \
  /* Screens (screens.cpp). */                                   \
  X(int, g_screenTimer, , 0)                                     \
  X(Vec2, g_ghostPos, , {})                                      \
  X(Vec2, g_ghostVel, , {})
// clang-format on

// The declaration of one listed global.
#define GAME_GLOBAL_DECLARATION(type, name, extent, initial) extern type name extent;
