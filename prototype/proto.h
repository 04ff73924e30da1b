// The prototype: one stage on the first wall map, the player walking, jumping and
// falling on the walls, with a debug overlay of the wall segments and of every
// foot-circle test. Records, globals and every operation of its modules.
#pragma once

#include "platform/platform.h"
#include "prototype/globals.h"

// ---------------------------------------------------------------------------
// Records.

// A point or a vector, px (x right, y down) or px/s.
struct Vec2 {
  float x;
  float y;
};

// A circle: centre and radius, px.
struct Circle {
  float x;
  float y;
  float r;
};

// A rectangle with its width and height stored beside its edges.
struct AreaRect {
  float left;
  float top;
  float right;
  float bottom;
  float width;
  float height;
};

// One wall segment of the map, from (x1, y1) to (x2, y2). angle is the direction
// from the first end to the second, radians in -pi..pi, set when the map is read.
struct WallSegment {
  float x1;
  float y1;
  float x2;
  float y2;
  float angle;
  float reserved0;
  float reserved1;
};

// ---------------------------------------------------------------------------
// Constants.

constexpr int kMaxWallSegments = 128;
constexpr int kTimerCount = 32;
constexpr int kPlayerFrameCount = 11;

constexpr unsigned int kClockMask = 0x7fffffffu;
constexpr float kInitialFrameTime = 0.017f;
constexpr float kMaxFrameTime = 0.03f;
constexpr float kMsPerSecond = 1000.0f;

// Tolerance of the collision tests and of the sprite choice.
constexpr float kTolerance = 1e-10f;
// Pi as the collision tests take it: one step below the float nearest to pi.
constexpr float kPi = 3.1415925f;

// Initial values of the two areas.
constexpr AreaRect kInitialActiveArea = {-64.0f, -64.0f, 704.0f, 544.0f, 768.0f, 608.0f};
constexpr AreaRect kInitialScreenArea = {0.0f, 0.0f, 639.0f, 479.0f, 640.0f, 480.0f};
constexpr Vec2 kPlayerStartPos = {40.0f, 400.0f};

// ---------------------------------------------------------------------------
// Globals: every one of them is declared here from the list in globals.h, which
// groups them by the module that owns their rules.

PROTO_GLOBALS(PROTO_GLOBAL_DECLARATION)

// ---------------------------------------------------------------------------
// Entry, frame loop and loading (main.cpp).

int LoadAssets();
int LoadWallSegments(const char* path);
// The masked millisecond clock.
int NowMs();
// The frame-time rule, run at the end of every pass of the loop.
void UpdateFrameTime();

// ---------------------------------------------------------------------------
// Vector and timer helpers (vector.cpp).

Vec2 Vec2Add(Vec2 a, Vec2 b);
Vec2 Vec2Sub(Vec2 a, Vec2 b);
float Vec2Dot(Vec2 a, Vec2 b);
float Vec2Cross(Vec2 a, Vec2 b);
float Vec2LengthSq(Vec2 v);
Vec2 Vec2Normalize(Vec2 v);
Vec2 ScaleToLength(Vec2 v, float length);
Vec2 Vec2Rotate(Vec2 v, float angle);
Vec2 StepByFrameTime(Vec2 p, Vec2 v);
Vec2 StepWithAcceleration(Vec2 p, Vec2 v, Vec2 acc);
void ComputeSegmentAngle(WallSegment& segment);
void StartTimer(int index, int ms);
int TimerElapsed(int index);

// ---------------------------------------------------------------------------
// World-to-screen drawing helpers (draw.cpp).

// Truncates toward zero to a 32-bit int; values beyond the int range saturate
// and not-a-number gives 0, so no conversion is ever undefined.
int TruncateToInt(float v);
int WorldToScreenX(float x);
int WorldToScreenY(float y);
Vec2 WorldToScreen(Vec2 p);
void ScrollCameraLeft(float x);
void ScrollCameraRight(float x);
void ScrollCameraUp(float y);
void ScrollCameraDown(float y);
void DrawLineWorld(float x1, float y1, float x2, float y2, unsigned int color, int thickness);
void DrawSegmentWorld(WallSegment segment, unsigned int color, int thickness);
void DrawCircleWorldXY(float x, float y, float r, unsigned int color, int fill);
void DrawCircleWorld(Circle circle, unsigned int color, int fill);
void DrawAnimated(float x, float y, double scale, double angle, int turn, const int* frames,
                  int count, float fps);

// ---------------------------------------------------------------------------
// Collision tests with the debug overlay (collision.cpp).

// The line from a segment's first end to the tested circle's centre is drawn in
// this literal colour value, not one made by GetColor; it goes to DrawLine
// unchanged, which draws it as (0, 255, 255).
constexpr unsigned int kOverlayCentreLineColor = 0xffff;

bool IsSteepWall(float angle);
bool CircleHitsSegment(WallSegment seg, Circle circle);
bool PointOnUpperSide(WallSegment seg, float px, float py);
bool SegmentsCross(WallSegment a, WallSegment b);
bool CollideFeetWithWalls(const Circle* circles, int count, WallSegment** floorOut,
                          WallSegment** wallOut);
bool CirclesOverlap(Circle a, Circle b);
bool PointInRect(AreaRect rect, float px, float py);

// ---------------------------------------------------------------------------
// Player controller (play.cpp).

void Play();
