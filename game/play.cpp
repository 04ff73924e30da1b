// One frame of a stage: the player controller with its contact response, and the
// clock-driven sprite animation.
#include <cmath>

#include "game/game.h"

// The frame of an animation that the clock shows now: now divided by the frame
// length 1000 / fps (in double), truncated, modulo frameCount. -1 when there is
// nothing to show (no frames, or no positive finite rate).
int AnimationFrameIndex(int now, int frameCount, float fps) {
  if (frameCount < 1 || !(fps > 0.0f) || !std::isfinite(fps)) return -1;
  double frameLengthMs = 1000.0 / static_cast<double>(fps);
  double n = std::trunc(static_cast<double>(now) / frameLengthMs);
  if (!std::isfinite(n)) return -1;
  return static_cast<int>(std::fmod(n, static_cast<double>(frameCount)));
}

// Draws the frame that the clock selects, centred at (x, y) and mirrored when
// mirror is nonzero. The phase follows the clock, not the start of the animation.
void DrawAnimated(float x, float y, int mirror, const int* frames, int frameCount, float fps,
                  double scale, double angle) {
  int index = AnimationFrameIndex(MaskedNow(), frameCount, fps);
  if (index < 0) return;
  DrawRotaGraph(ToPixel(x), ToPixel(y), scale, angle, frames[index], TRUE, mirror);
}

void Play() {
  // Background, the wall picture centred on the screen, one icon per life.
  DrawGraph(0, 0, g_backgroundImage, FALSE);
  DrawRotaGraph(ToPixel(g_screenArea.width * 0.5f), ToPixel(g_screenArea.height * 0.5f), 1.0, 0.0,
                g_wallImage, TRUE, FALSE);
  for (int i = 1; i <= g_lives; ++i)
    DrawGraph(kLifeIconX - kLifeIconStep * (i - 1), kLifeIconY, g_lifeIcon, FALSE);

  g_stageHooks.updateEnemies();

  // The move that the keys ask for. Z adds the jump impulse in every frame it is
  // held; the press adds it once more below.
  int input = GetJoypadInputState(DX_INPUT_KEY_PAD1);
  Vec2 curvec1 = {0.0f, 0.0f};
  if (input & PAD_INPUT_LEFT) {
    curvec1 = {-kWalkSpeed, 0.0f};
    g_playerFacingLeft = 1;
  }
  if (input & PAD_INPUT_RIGHT) {
    curvec1.x += kWalkSpeed;
    g_playerFacingLeft = 0;
  }
  if (input & PAD_INPUT_1) curvec1.y -= kJumpImpulse;

  // Contacts of the two foot circles.
  int onGround = 0;
  float x = g_playerPos.x;
  float y = g_playerPos.y;
  float footY = y + kFootOffsetY;
  Circle jikifeet[2] = {{x - kFootOffsetX, footY, kFootRadius}, {x + kFootOffsetX, footY, kFootRadius}};
  const WallSegment* phitland = nullptr;
  const WallSegment* phitwall = nullptr;
  if (CollideFeetWithWalls(jikifeet, &phitland, &phitwall)) {
    if (phitland != nullptr) {
      // On a floor: stop, keeping only the rise of a jump, and turn the move
      // along the floor's slope.
      onGround = 1;
      g_playerVel.x = 0.0f;
      if (g_playerJumping == 1) {
        if (g_playerVel.y > 0.0f) {
          g_playerVel.y = 0.0f;
          g_playerJumping = 0;
        }
      } else {
        g_playerVel.y = 0.0f;
      }
      float c = static_cast<float>(std::cos(static_cast<double>(phitland->angle)));
      float s = static_cast<float>(std::sin(static_cast<double>(phitland->angle)));
      Vec2 turned = {
          static_cast<float>(static_cast<double>(c) * curvec1.x - static_cast<double>(s) * curvec1.y),
          static_cast<float>(static_cast<double>(s) * curvec1.x + static_cast<double>(c) * curvec1.y)};
      curvec1 = turned;
    }
    if (phitwall != nullptr) {
      // Against a steep wall: a second of travel along the velocity, then along
      // the move, from the foot point; either crossing the wall stops the
      // horizontal motion.
      Vec2 curpos = {x, footY};
      WallSegment myline1 = {curpos.x, curpos.y, curpos.x + g_playerVel.x, curpos.y + g_playerVel.y,
                             0.0f, 0.0f, 0.0f};
      WallSegment myline2 = {curpos.x, curpos.y, curpos.x + curvec1.x, curpos.y + curvec1.y,
                             0.0f, 0.0f, 0.0f};
      if (SegmentsCross(myline1, *phitwall) || SegmentsCross(myline2, *phitwall)) {
        curvec1 = {0.0f, 0.0f};
        g_playerVel.x = 0.0f;
      }
    }
  }

  // The press of Z starts a jump; the impulse is straight up.
  if (input & PAD_INPUT_1) {
    if (g_jumpKeyHeld == 0) {
      g_playerJumping = 1;
      g_jumpKeyHeld = 1;
      curvec1.y -= kJumpImpulse;
    }
  } else {
    g_jumpKeyHeld = 0;
  }

  // The press of X fires and drops this frame's move.
  if (input & PAD_INPUT_2) {
    if (g_fireKeyHeld == 0) {
      FirePlayerShot();
      curvec1 = {0.0f, 0.0f};
      g_fireKeyHeld = 1;
    }
  } else {
    g_fireKeyHeld = 0;
  }

  UpdatePlayerShots();

  // On the ground the move is the velocity; in the air only gravity acts.
  float dt = g_frameTime;
  if (onGround == 1) {
    g_playerVel.x += curvec1.x;
    g_playerVel.y += curvec1.y;
  } else {
    g_playerVel.y += kGravity * dt;
    if (g_playerVel.y > kFallCap) g_playerVel.y = kFallCap;
  }
  g_playerPos.x += dt * g_playerVel.x;
  g_playerPos.y += dt * g_playerVel.y;

  if (onGround == 1 && g_playerJumping == 0) {
    if (std::fabs(curvec1.x) > kStillness)
      DrawAnimated(g_playerPos.x, g_playerPos.y, g_playerFacingLeft, &g_playerFrames[kWalkFirstFrame],
                   kWalkFrameCount, kPlayerAnimationFps, 1.0, 0.0);
    else
      DrawAnimated(g_playerPos.x, g_playerPos.y, g_playerFacingLeft, &g_playerFrames[kStandFrame], 1,
                   kPlayerAnimationFps, 1.0, 0.0);
  } else {
    int frame = std::fabs(g_playerVel.x) < kStillness ? kAirStillFrame : kAirMovingFrame;
    DrawRotaGraph(ToPixel(g_playerPos.x), ToPixel(g_playerPos.y), 1.0, 0.0, g_playerFrames[frame], TRUE,
                  g_playerFacingLeft);
  }

  UpdateEffects();

  if (CheckHits() == 1) {
    g_lives -= 1;
    if (g_lives == 0) StartGameOver();
  }
  if (g_playerPos.y > kFallOffLine) StartGameOver();

  if (g_stageHooks.isCleared() == 1) {
    if (g_gameState != GameState::StageCleared) {
      g_gameState = GameState::StageCleared;
      g_screenTimer = MaskedAdd(MaskedNow(), kScreenDurationMs);
    }
    // The stage starts again behind the clear screen; the last act of the frame.
    g_stageHooks.setUp();
  }
}
