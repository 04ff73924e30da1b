// Every global of the prototype, listed once. PROTO_GLOBALS(X) calls
//   X(type, name, extent, initial)
// for each global: its type, its name, its array extent (empty for a single
// value) and its value at program start. The declarations (proto.h), the
// definitions (globals.cpp) and the tests' reset to the start values are all made
// from this list, so a global added here is in all of them, and a test of the
// build fails for writable data of the prototype that is not listed here.
//
// Included by proto.h, which expands the list after the records and constants it
// names; the groups follow the modules that own the rules of their globals.
#pragma once

// clang-format off
#define PROTO_GLOBALS(X)                                         \
  /* Frame loop (main.cpp). */                                   \
  X(float, g_frameTime, , kInitialFrameTime)                     \
  X(int, g_lastClock, , 0)                                       \
  /* Areas and camera (draw.cpp). */                             \
  X(AreaRect, g_activeArea, , kInitialActiveArea)                \
  X(AreaRect, g_screenArea, , kInitialScreenArea)                \
  X(Vec2, g_camera, , {})                                        \
  /* Player (play.cpp). */                                       \
  X(Vec2, g_playerPos, , kPlayerStartPos)                        \
  X(Vec2, g_playerVel, , {})                                     \
  X(int, g_jumpKeyHeld, , 0)                                     \
  X(int, g_playerFacingLeft, , 0)                                \
  X(int, g_playerJumping, , 0)                                   \
  /* Pictures and wall map, loaded at start (main.cpp). */       \
  X(int, g_backgroundImage, , 0)                                 \
  X(int, g_wallImage, , 0)                                       \
  X(int, g_playerFrames, [kPlayerFrameCount], {})                \
  X(WallSegment, g_walls, [kMaxWallSegments], {})                \
  X(int, g_wallCount, , 0)                                       \
  /* Timers (vector.cpp). */                                     \
  X(int, g_timers, [kTimerCount], {})
// clang-format on

// The declaration of one listed global.
#define PROTO_GLOBAL_DECLARATION(type, name, extent, initial) extern type name extent;
