// The camera and the drawing wrappers that take world coordinates. A world
// position minus g_camera is the screen position, truncated toward zero to
// whole pixels.
#include <cmath>
#include <cstdint>

#include "prototype/proto.h"

// The scroll operations keep the subject this far inside the screen edge that it
// approaches; the active area reaches this far beyond the view on every side.
constexpr int kScrollMargin = 200;
constexpr float kScrollMarginF = 200.0f;
constexpr float kViewWidth = 640.0f;
constexpr float kViewHeight = 480.0f;
constexpr float kActiveMargin = 64.0f;

int TruncateToInt(float v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483648.0f) return INT32_MAX;
  if (v <= -2147483648.0f) return INT32_MIN;
  return static_cast<int>(v);
}

int WorldToScreenX(float x) { return TruncateToInt(x - g_camera.x); }

int WorldToScreenY(float y) { return TruncateToInt(y - g_camera.y); }

Vec2 WorldToScreen(Vec2 p) { return Vec2{p.x - g_camera.x, p.y - g_camera.y}; }

// After the camera moved: the active area follows the view, from both camera
// coordinates.
static void RefreshActiveArea() {
  g_activeArea.left = g_camera.x - kActiveMargin;
  g_activeArea.top = g_camera.y - kActiveMargin;
  g_activeArea.right = g_camera.x + kViewWidth + kActiveMargin;
  g_activeArea.bottom = g_camera.y + kViewHeight + kActiveMargin;
}

// The conditions compare whole pixels: the subject's coordinate and the bound are
// each truncated toward zero, and the sum is formed in 64 bits so that it cannot
// overflow. The new camera value comes from the untruncated coordinate.
static int64_t Whole(float v) { return TruncateToInt(v); }

void ScrollCameraLeft(float x) {
  if (Whole(x) - kScrollMargin > Whole(g_screenArea.left)) {
    g_camera.x = x - kScrollMarginF;
    RefreshActiveArea();
  }
}

void ScrollCameraRight(float x) {
  if (Whole(x) + kScrollMargin < Whole(g_screenArea.right)) {
    g_camera.x = x - (kViewWidth - kScrollMarginF);
    RefreshActiveArea();
  }
}

void ScrollCameraUp(float y) {
  if (Whole(y) - kScrollMargin > Whole(g_screenArea.top)) {
    g_camera.y = y - kScrollMarginF;
    RefreshActiveArea();
  }
}

void ScrollCameraDown(float y) {
  if (Whole(y) + kScrollMargin < Whole(g_screenArea.bottom)) {
    g_camera.y = y - (kViewHeight - kScrollMarginF);
    RefreshActiveArea();
  }
}

void DrawLineWorld(float x1, float y1, float x2, float y2, unsigned int color, int thickness) {
  DrawLine(WorldToScreenX(x1), WorldToScreenY(y1), WorldToScreenX(x2), WorldToScreenY(y2), color,
           thickness);
}

void DrawSegmentWorld(WallSegment segment, unsigned int color, int thickness) {
  DrawLineWorld(segment.x1, segment.y1, segment.x2, segment.y2, color, thickness);
}

// The radius is truncated to whole pixels and not moved by the camera.
void DrawCircleWorldXY(float x, float y, float r, unsigned int color, int fill) {
  DrawCircle(WorldToScreenX(x), WorldToScreenY(y), TruncateToInt(r), color, fill);
}

void DrawCircleWorld(Circle circle, unsigned int color, int fill) {
  DrawCircleWorldXY(circle.x, circle.y, circle.r, color, fill);
}

// Draws the frame that the shared clock selects: the clock, held as a 32-bit
// float, divided by the length of one frame in ms, truncated, modulo count. The
// phase is the clock's, so animations of the same rate run in step.
//
// A count below 1 or an fps of 0 or less has no frame to show: nothing is drawn.
// A quotient beyond the int range (an fps so high that a frame lasts almost no
// time) is reduced in double precision instead of being truncated to an int.
void DrawAnimated(float x, float y, double scale, double angle, int turn, const int* frames,
                  int count, float fps) {
  if (count < 1 || !(fps > 0.0f)) return;
  const float t = static_cast<float>(NowMs());
  const float frameMs = kMsPerSecond / fps;
  const float q = t / frameMs;
  int index = 0;
  if (q < 2147483648.0f) {
    index = static_cast<int>(q) % count;
  } else if (std::isfinite(q)) {
    index = static_cast<int>(std::fmod(std::trunc(static_cast<double>(q)), count));
  }
  DrawRotaGraph(WorldToScreenX(x), WorldToScreenY(y), scale, angle, frames[index], TRUE, turn);
}
