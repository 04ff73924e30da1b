// One frame of the prototype: the stage and its overlay, the keys, the foot test
// against the walls with its contact response, the jump, gravity, the movement
// and the player's sprite.
//
// Every contact grounds the player, ends the jump and stops it, a steep wall
// touched alone too; only a floor turns the move along its slope.
#include <cmath>

#include "prototype/proto.h"

constexpr float kWalkSpeed = 120.0f;
constexpr float kJumpImpulse = 180.0f;
constexpr float kGravity = 300.0f;
constexpr float kMaxFallSpeed = 400.0f;
constexpr float kFootOffsetX = 8.0f;
constexpr float kFootOffsetY = 26.0f;
constexpr float kFootRadius = 8.0f;
constexpr int kFootCount = 2;
constexpr int kWallLineThickness = 4;
constexpr float kPlayerFps = 12.0f;
constexpr float kWallPictureFps = 1.0f;
constexpr int kStandFrame = 0;
constexpr int kWalkFirstFrame = 2;
constexpr int kWalkFrameCount = 6;
constexpr int kAirStillFrame = 8;
constexpr int kAirMovingFrame = 9;

void Play() {
  // The stage: background, the wall picture centred on the screen, and every
  // wall segment as a grey line.
  DrawGraph(0, 0, g_backgroundImage, FALSE);
  DrawAnimated(g_screenArea.width / 2.0f, g_screenArea.height / 2.0f, 1.0, 0.0, FALSE,
               &g_wallImage, 1, kWallPictureFps);
  for (int i = 0; i < g_wallCount && i < kMaxWallSegments; ++i) {
    DrawSegmentWorld(g_walls[i], GetColor(128, 128, 128), kWallLineThickness);
  }

  // The move that the keys ask for. Z held adds the jump impulse on every frame.
  Vec2 curvec1 = {0.0f, 0.0f};
  const int pad = GetJoypadInputState(DX_INPUT_KEY_PAD1);
  if ((pad & PAD_INPUT_LEFT) != 0) {
    curvec1 = Vec2Add(curvec1, Vec2{-kWalkSpeed, 0.0f});
    g_playerFacingLeft = 1;
  }
  if ((pad & PAD_INPUT_RIGHT) != 0) {
    curvec1 = Vec2Add(curvec1, Vec2{kWalkSpeed, 0.0f});
    g_playerFacingLeft = 0;
  }
  const bool jumpDown = (pad & PAD_INPUT_1) != 0;
  if (jumpDown) curvec1 = Vec2Add(curvec1, Vec2{0.0f, -kJumpImpulse});

  int onGround = 0;
  const Circle jikifeet[kFootCount] = {
      {g_playerPos.x - kFootOffsetX, g_playerPos.y + kFootOffsetY, kFootRadius},
      {g_playerPos.x + kFootOffsetX, g_playerPos.y + kFootOffsetY, kFootRadius},
  };
  WallSegment* phitland = nullptr;
  WallSegment* phitwall = nullptr;
  if (CollideFeetWithWalls(jikifeet, kFootCount, &phitland, &phitwall)) {
    if (phitland != nullptr) {
      // The floor stops the horizontal speed and a fall; a rising jump keeps its
      // upward speed, but only for the wall probe below: every contact then
      // stops the player.
      g_playerVel.x = 0.0f;
      if (g_playerJumping == 1) {
        if (g_playerVel.y > 0.0f) g_playerVel.y = 0.0f;
      } else {
        g_playerVel.y = 0.0f;
      }
    }
    if (phitwall != nullptr) {
      // One second of travel along the velocity and along the move (before the
      // floor turns it), from the foot point: either crossing the wall drops the
      // move.
      const Vec2 curpos = {g_playerPos.x, g_playerPos.y + kFootOffsetY};
      const WallSegment myline1 = {curpos.x, curpos.y, curpos.x + g_playerVel.x,
                                   curpos.y + g_playerVel.y, 0.0f, 0.0f, 0.0f};
      const WallSegment myline2 = {curpos.x, curpos.y, curpos.x + curvec1.x,
                                   curpos.y + curvec1.y, 0.0f, 0.0f, 0.0f};
      if (SegmentsCross(myline1, *phitwall) || SegmentsCross(myline2, *phitwall)) {
        curvec1 = Vec2{0.0f, 0.0f};
      }
    }
    onGround = 1;
    g_playerJumping = 0;
    g_playerVel = Vec2{0.0f, 0.0f};
    if (phitland != nullptr) curvec1 = Vec2Rotate(curvec1, phitland->angle);
  }

  // The press of Z adds the impulse once more, unturned, and starts a jump.
  if (jumpDown) {
    if (g_jumpKeyHeld == 0) {
      curvec1 = Vec2Add(curvec1, Vec2{0.0f, -kJumpImpulse});
      g_playerJumping = 1;
      g_jumpKeyHeld = 1;
    }
  } else {
    g_jumpKeyHeld = 0;
  }

  // On the ground the velocity is the move; in the air gravity acts, the
  // horizontal speed stays, and the fall is capped.
  if (onGround == 1) {
    g_playerVel = Vec2Add(g_playerVel, curvec1);
  } else {
    g_playerVel = StepByFrameTime(g_playerVel, Vec2{0.0f, kGravity});
    if (g_playerVel.y > kMaxFallSpeed) g_playerVel.y = kMaxFallSpeed;
  }
  g_playerPos = StepByFrameTime(g_playerPos, g_playerVel);

  const int* frames = &g_playerFrames[kAirMovingFrame];
  int frameCount = 1;
  if (onGround == 1 && g_playerJumping == 0) {
    if (std::fabs(curvec1.x) > kTolerance) {
      frames = &g_playerFrames[kWalkFirstFrame];
      frameCount = kWalkFrameCount;
    } else {
      frames = &g_playerFrames[kStandFrame];
    }
  } else if (std::fabs(g_playerVel.x) < kTolerance) {
    frames = &g_playerFrames[kAirStillFrame];
  }
  DrawAnimated(g_playerPos.x, g_playerPos.y, 1.0, 0.0, g_playerFacingLeft, frames, frameCount,
               kPlayerFps);
}
