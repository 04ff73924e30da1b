// The player's shots and the hit tests of a frame: shots against enemies, enemy
// bodies and enemy shots against the player.
#include "game/game.h"

namespace {

// The effect record that SpawnEffect completes.
Effect MakeEffect(int durationMs, float x, float y, const int* frames, int frameCount, float fps,
                  int mirror) {
  Effect e = {};
  e.durationMs = durationMs;
  e.x = x;
  e.y = y;
  e.frames = frames;
  e.frameCount = frameCount;
  e.fps = fps;
  e.mirror = static_cast<uint8_t>(mirror);
  return e;
}

bool InsideActiveArea(float x, float y) {
  return g_activeArea.left < x && x < g_activeArea.right && g_activeArea.top < y &&
         y < g_activeArea.bottom;
}

}  // namespace

void FirePlayerShot() {
  for (PlayerShot& shot : g_playerShots) {
    if (shot.active != 0) continue;
    shot.x = g_playerPos.x;
    shot.y = g_playerPos.y;
    shot.vx = g_playerFacingLeft == 1 ? -kPlayerShotSpeed : kPlayerShotSpeed;
    shot.vy = 0.0f;
    shot.facingLeft = g_playerFacingLeft;
    shot.active = 1;
    return;
  }
}

// Moves and draws every shot in flight; a shot outside the active area is drawn
// there once and freed.
void UpdatePlayerShots() {
  for (PlayerShot& shot : g_playerShots) {
    if (shot.active != 1) continue;
    shot.x = shot.x + shot.vx * g_frameTime;
    shot.y = shot.y + shot.vy * g_frameTime;
    DrawRotaGraph(ToPixel(shot.x), ToPixel(shot.y), 1.0, 0.0, g_playerShotImage, TRUE, shot.facingLeft);
    if (!InsideActiveArea(shot.x, shot.y)) shot.active = 0;
  }
}

// 1 when an enemy's body or an enemy shot touches the player in this frame.
int CheckHits() {
  for (int i = 0; i < g_enemyCount && i < kMaxEnemies; ++i) {
    Enemy& enemy = g_enemies[i];
    if (enemy.alive != 1) continue;
    Circle body = {enemy.x, enemy.y, enemy.radius};

    // Each shot is a horizontal segment of 56 px through its centre. An enemy
    // defeated by one shot still takes the later shots of its turn.
    for (PlayerShot& shot : g_playerShots) {
      if (shot.active != 1) continue;
      WallSegment hitLine = {shot.x - kShotHalfLength, shot.y, shot.x + kShotHalfLength, shot.y,
                             0.0f, 0.0f, 0.0f};
      if (!CircleHitsSegment(hitLine, body)) continue;
      enemy.hp -= 1;
      int mirror = shot.facingLeft == 0 ? 1 : 0;
      if (enemy.hp == 0) {
        SpawnEffect(MakeEffect(kKillEffectMs, enemy.x + kKillEffectOffsetX, enemy.y, g_clashFrames,
                               kClashFrameCount, kKillEffectFps, mirror));
        enemy.alive = 0;
      } else if (enemy.hp > 0) {
        SpawnEffect(MakeEffect(kHitSparkMs, enemy.x, enemy.y, &g_hitSparkImage, 1, kStillEffectFps,
                               mirror));
      }
      shot.active = 0;
    }

    // The body, also of an enemy just defeated, ends the tests of this frame.
    float dx = enemy.x - g_playerPos.x;
    float dy = enemy.y - g_playerPos.y;
    float reach = enemy.radius + kPlayerBodyRadius;
    if (dx * dx + dy * dy < reach * reach) return 1;
  }

  // At most one enemy shot is used up in a frame. The effect is mirrored like a
  // player shot's: 1 for a shot flying right.
  for (EnemyShot& shot : g_enemyShots) {
    if (shot.active != 1) continue;
    float dx = shot.x - g_playerPos.x;
    float dy = shot.y - g_playerPos.y;
    float reach = shot.radius + kPlayerBodyRadius;
    if (dx * dx + dy * dy < reach * reach) {
      SpawnEffect(MakeEffect(kPlayerHitMs, g_playerPos.x, g_playerPos.y, &g_playerHitImage, 1,
                             kStillEffectFps, shot.vx >= 0.0f ? 1 : 0));
      shot.active = 0;
      return 1;
    }
  }
  return 0;
}
