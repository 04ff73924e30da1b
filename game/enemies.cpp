// The enemies of a stage: drawing, firing at a player within range, and the
// flight of their shots.
#include "game/game.h"

void UpdateEnemies() {
  for (int i = 0; i < g_enemyCount && i < kMaxEnemies; ++i) {
    Enemy& e = g_enemies[i];
    if (e.alive != 1) continue;

    // The picture hangs 15 px below the body centre.
    DrawRotaGraph(ToPixel(e.x), ToPixel(e.y + kEnemyPictureDrop), 1.0, 0.0, g_enemyImage, TRUE,
                  e.facingLeft);

    if (!EnemyMayFire(MaskedNow(), e.nextShotMs)) continue;

    float dx = e.x - g_playerPos.x;
    float dy = e.y - g_playerPos.y;
    float distanceSquared = dx * dx + dy * dy;
    // Out of range the timer stays, in both modes, so the enemy fires as soon
    // as the player comes near.
    bool inRange = distanceSquared < kEnemyRangeSquared;
    if (!inRange) continue;

    if (g_rapidFireMode == 0) {
      // A full table drops the shot but keeps the new deadline.
      e.nextShotMs = MaskedAdd(MaskedNow(), kEnemyShotIntervalMs);
      for (EnemyShot& shot : g_enemyShots) {
        if (shot.active != 0) continue;
        shot.x = e.x;
        shot.y = e.y;
        shot.radius = kEnemyShotRadius;
        shot.vx = e.facingLeft != 0 ? -kEnemyShotSpeed : kEnemyShotSpeed;
        shot.active = 1;
        break;
      }
    } else {
      // Rapid fire: a deadline already past, so no cool-down, and slot 0 alone.
      // A busy slot 0 keeps its place and only gets the speed again.
      e.nextShotMs = MaskedAdd(MaskedNow(), -kRapidFireTimerBackMs);
      EnemyShot& shot = g_enemyShots[0];
      if (shot.active == 0) {
        shot.x = e.x;
        shot.y = e.y;
        shot.radius = kEnemyShotRadius;
      }
      shot.vx = kRapidShotSpeed;
      shot.active = 1;
    }
  }
  UpdateEnemyShots();
}

void UpdateEnemyShots() {
  for (EnemyShot& shot : g_enemyShots) {
    if (shot.active != 1) continue;
    shot.x = shot.x + shot.vx * g_frameTime;
    shot.y = shot.y + shot.vy * g_frameTime;
    // The spin follows the unmasked clock: 10 radians per second.
    double angle = static_cast<double>(GetNowCount(FALSE)) / kEnemyShotSpinDivisor;
    DrawRotaGraph(ToPixel(shot.x), ToPixel(shot.y), 1.0, angle, g_enemyShotImage, TRUE, FALSE);
    if (!(shot.x > g_activeArea.left && shot.x < g_activeArea.right && shot.y > g_activeArea.top &&
          shot.y < g_activeArea.bottom))
      shot.active = 0;
  }
}

int AllEnemiesDefeated() {
  for (int i = 0; i < g_enemyCount && i < kMaxEnemies; ++i)
    if (g_enemies[i].alive == 1) return 0;
  return 1;
}
