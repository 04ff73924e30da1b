// The game's records, constants and every global, declared in one place so that
// each module (and every tool that snapshots the game) finds the whole state here.
//
// All state is global and zero at program start unless its definition gives an
// initial value. Positions are screen pixels (x right, y down), speeds px/s, the
// frame time seconds, the clock and every timer milliseconds of the masked clock.
#pragma once

#include <cstdint>

#include "game/globals.h"
#include "game/steep.h"
#include "platform/platform.h"

// ---------------------------------------------------------------------------
// Records.

struct Vec2 {
  float x, y;
};

struct Circle {
  float x, y, r;
};

struct AreaRect {
  float left, top, right, bottom, width, height;
};

// One straight wall segment of a stage, from (x1, y1) to (x2, y2). angle is the
// direction from the first point to the second, atan2(y2 - y1, x2 - x1), taken
// when the map is read; the two reserved fields stay 0.
struct WallSegment {
  float x1, y1, x2, y2;
  float angle;
  float reserved0, reserved1;
};

struct Enemy {
  int alive;        // 1 in play, 0 defeated
  float x, y;       // centre of the body
  float radius;     // body circle for the hit tests
  int facingLeft;   // 1 faces left, 0 right
  int hp;
  int nextShotMs;   // masked-clock time after which the enemy may fire
};

struct EnemyShot {
  uint8_t active;
  float x, y, radius, vx, vy;
};

struct PlayerShot {
  int active;
  float x, y, vx, vy;
  int facingLeft;
};

struct Effect {
  uint8_t active;
  int durationMs;
  int startMs;
  float x, y;
  const int* frames;  // image handles the effect cycles through; not owned
  int frameCount;
  float fps;
  uint8_t mirror;
};

struct StageHooks {
  void (*setUp)();
  void (*updateEnemies)();
  int (*isCleared)();
};

enum class GameState : uint32_t {
  Title = 0,
  Playing = 1,
  GameOver = 2,
  StageCleared = 3,
};

// ---------------------------------------------------------------------------
// Constants.

// Clock.
constexpr uint32_t kClockMask = 0x7fffffffu;

// Frame time.
constexpr float kInitialFrameTime = 0.017f;
constexpr float kFrameTimeCap = 0.03f;
constexpr float kMillisecondsPerSecond = 1000.0f;

// Window.
constexpr int kIconResourceId = 102;

// Tables.
constexpr int kMaxWalls = 128;
constexpr int kMaxEnemies = 100;
constexpr int kMaxEnemyShots = 20;
constexpr int kMaxPlayerShots = 5;
constexpr int kMaxEffects = 3;
constexpr int kPlayerFrameCount = 11;
constexpr int kClashFrameCount = 3;
constexpr int kPlayerFrameSize = 64;    // square frames in one row
constexpr int kClashFrameWidth = 64;    // frames of the kill effect, in one row
constexpr int kClashFrameHeight = 106;

// Wall map lines: the reader's buffer, one byte of it for the terminating NUL.
constexpr int kMapLineBufferSize = 1023;

// Collision: the tolerance of the tests is the 32-bit float nearest to 1e-10.
constexpr float kCollisionTolerance = 1e-10f;
// The steep rule that tells walls from floors: steep.h.

// Player controller.
constexpr float kWalkSpeed = 120.0f;
constexpr float kJumpImpulse = 165.0f;
constexpr float kGravity = 500.0f;
constexpr float kFallCap = 400.0f;
constexpr float kFootRadius = 8.0f;
constexpr float kFootOffsetX = 8.0f;
constexpr float kFootOffsetY = 26.0f;
constexpr float kStillness = 1e-10f;
constexpr float kFallOffLine = 550.0f;
constexpr Vec2 kPlayerStart = {40.0f, 400.0f};
constexpr int kWalkFirstFrame = 2;
constexpr int kWalkFrameCount = 6;
constexpr int kStandFrame = 0;
constexpr int kAirStillFrame = 8;
constexpr int kAirMovingFrame = 9;
constexpr int kGhostFrame = 10;
constexpr float kGhostFps = 1.0f;
constexpr float kPlayerAnimationFps = 12.0f;
constexpr int kLifeIconX = 561;
constexpr int kLifeIconY = 10;
constexpr int kLifeIconStep = 32;

// Screen layout.
constexpr int kScreenCentreX = 320;

// Enemies and their shots.
constexpr int kEnemyHp = 12;
constexpr float kEnemyRadius = 19.0f;
constexpr float kEnemyPictureDrop = 15.0f;
constexpr float kEnemyRangeSquared = 250000.0f;  // 500 px
constexpr int kEnemyShotIntervalMs = 3000;
constexpr int kRapidFireTimerBackMs = 12620;
constexpr float kEnemyShotRadius = 14.0f;
constexpr float kEnemyShotSpeed = 150.0f;
constexpr float kRapidShotSpeed = 2650.0f;
constexpr double kEnemyShotSpinDivisor = 100.0;  // clock ms per radian

// Player shots and hits.
constexpr float kPlayerShotSpeed = 500.0f;
constexpr float kShotHalfLength = 28.0f;
constexpr float kPlayerBodyRadius = 18.0f;
constexpr float kKillEffectOffsetX = 15.0f;

// Effects.
constexpr int kKillEffectMs = 250;
constexpr float kKillEffectFps = 12.0f;
constexpr int kHitSparkMs = 100;
constexpr int kPlayerHitMs = 400;
constexpr float kStillEffectFps = 1.0f;

// Screens.
constexpr int kScreenDurationMs = 7000;
constexpr int kScreenTextFromMs = -5000;  // text while now - g_screenTimer > this
constexpr float kGameOverDepth = 10000000.0f;
constexpr Vec2 kGhostVelFacingLeft = {40.0f, -165.0f};
constexpr Vec2 kGhostVelFacingRight = {-40.0f, -165.0f};
constexpr float kGhostGravity = 500.0f;
constexpr int kLivesBonus = 65;

// ---------------------------------------------------------------------------
// Globals: every one of them is declared here from the list in globals.h, which
// groups them by the module that owns their rules.

GAME_GLOBALS(GAME_GLOBAL_DECLARATION)

// ---------------------------------------------------------------------------
// Operations.

// clock.cpp: the masked millisecond clock.
int MaskedNow();
int MaskedAdd(int maskedTime, int deltaMs);
int ClockDiff(int a, int b);
int ClockElapsed(int now, int start);
bool EnemyMayFire(int now, int nextShotMs);
int ToPixel(float v);
void UpdateFrameTime();

// main.cpp.
int LoadAssets();
// One frame of the current state, as the frame loop runs it between clearing
// and showing the back buffer.
void RunStateFrame();
// The entry's start-up, up to the frame loop, with the program's command line:
// 1 when the loop may run, -1 when start-up failed.
int StartUp(const char* cmdLine);
// One pass of the frame loop: 0 when the loop is to end; else the back buffer is
// cleared by clearScreen, the state's frame run, shown by showScreen and the frame
// time measured, and 1. The program passes the platform's clear and flip; a tool
// that runs the game's logic alone may pass its own.
int FramePass(int (*clearScreen)() = ClearDrawScreen, int (*showScreen)() = ScreenFlip);

// wallmap.cpp.
int LoadWallSegments(int fileHandle);

// collision.cpp.
bool CircleHitsSegment(WallSegment segment, Circle circle);
bool SegmentsCross(WallSegment a, WallSegment b);
bool CollideFeetWithWalls(const Circle feet[2], const WallSegment** floorOut,
                          const WallSegment** wallOut);

// play.cpp.
void Play();
int AnimationFrameIndex(int now, int frameCount, float fps);
void DrawAnimated(float x, float y, int mirror, const int* frames, int frameCount, float fps,
                  double scale, double angle);

// stages.cpp.
void SetUpFirstMapStage();
void SetUpFourthMapStage();
void SetUpFifthMapStage();
void SetUpSixthMapStage();

// title.cpp.
void TitleScreen();

// enemies.cpp.
void UpdateEnemies();
void UpdateEnemyShots();
int AllEnemiesDefeated();

// effects.cpp.
void SpawnEffect(Effect effect);
void UpdateEffects();

// shots.cpp.
void FirePlayerShot();
void UpdatePlayerShots();
int CheckHits();

// screens.cpp.
void StartGameOver();
void GameOverScreen();
void StageClearScreen();

// ---------------------------------------------------------------------------
// Start values of the globals that are not zero.

constexpr AreaRect kActiveArea = {-64.0f, -64.0f, 704.0f, 544.0f, 768.0f, 608.0f};
constexpr AreaRect kScreenArea = {0.0f, 0.0f, 639.0f, 479.0f, 640.0f, 480.0f};
constexpr StageHooks kInitialStageHooks = {SetUpFirstMapStage, UpdateEnemies, AllEnemiesDefeated};
constexpr int kInitialStageIndex = 2;
