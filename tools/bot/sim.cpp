#include "tools/bot/sim.h"

#include <cstring>

#include "platform/headless.h"

namespace bot {

namespace {
bool g_fast = false;
int32_t g_stepMs = 16;
}  // namespace

void SetFastPasses(bool fast) { g_fast = fast; }

void Take(Snapshot* s) {
  s->gameState = g_gameState;
  s->frameTime = g_frameTime;
  s->lastClock = g_lastClock;
  s->activeArea = g_activeArea;
  s->screenArea = g_screenArea;
  s->titleImage = g_titleImage;
  std::memcpy(s->playerFrames, g_playerFrames, sizeof(g_playerFrames));
  s->playerShotImage = g_playerShotImage;
  s->enemyShotImage = g_enemyShotImage;
  std::memcpy(s->clashFrames, g_clashFrames, sizeof(g_clashFrames));
  s->hitSparkImage = g_hitSparkImage;
  s->playerHitImage = g_playerHitImage;
  std::memcpy(s->walls, g_walls, sizeof(g_walls));
  s->wallCount = g_wallCount;
  s->playerPos = g_playerPos;
  s->playerVel = g_playerVel;
  s->playerFacingLeft = g_playerFacingLeft;
  s->playerJumping = g_playerJumping;
  s->jumpKeyHeld = g_jumpKeyHeld;
  s->fireKeyHeld = g_fireKeyHeld;
  s->lives = g_lives;
  s->stageHooks = g_stageHooks;
  s->stageIndex = g_stageIndex;
  s->livesBonus = g_livesBonus;
  s->rapidFireMode = g_rapidFireMode;
  s->lifeIcon = g_lifeIcon;
  s->backgroundImage = g_backgroundImage;
  s->wallImage = g_wallImage;
  s->enemyImage = g_enemyImage;
  s->firstMapImagesLoaded = g_firstMapImagesLoaded;
  s->fourthMapImagesLoaded = g_fourthMapImagesLoaded;
  s->fifthMapImagesLoaded = g_fifthMapImagesLoaded;
  s->sixthMapImagesLoaded = g_sixthMapImagesLoaded;
  s->secondStageKeyHeld = g_secondStageKeyHeld;
  s->thirdStageKeyHeld = g_thirdStageKeyHeld;
  s->fourthStageKeyHeld = g_fourthStageKeyHeld;
  std::memcpy(s->enemies, g_enemies, sizeof(g_enemies));
  s->enemyCount = g_enemyCount;
  std::memcpy(s->enemyShots, g_enemyShots, sizeof(g_enemyShots));
  std::memcpy(s->playerShots, g_playerShots, sizeof(g_playerShots));
  std::memcpy(s->effects, g_effects, sizeof(g_effects));
  s->screenTimer = g_screenTimer;
  s->ghostPos = g_ghostPos;
  s->ghostVel = g_ghostVel;
  s->clock = HeadlessClock();
}

void Restore(const Snapshot& s) {
  g_gameState = s.gameState;
  g_frameTime = s.frameTime;
  g_lastClock = s.lastClock;
  g_activeArea = s.activeArea;
  g_screenArea = s.screenArea;
  g_titleImage = s.titleImage;
  std::memcpy(g_playerFrames, s.playerFrames, sizeof(g_playerFrames));
  g_playerShotImage = s.playerShotImage;
  g_enemyShotImage = s.enemyShotImage;
  std::memcpy(g_clashFrames, s.clashFrames, sizeof(g_clashFrames));
  g_hitSparkImage = s.hitSparkImage;
  g_playerHitImage = s.playerHitImage;
  std::memcpy(g_walls, s.walls, sizeof(g_walls));
  g_wallCount = s.wallCount;
  g_playerPos = s.playerPos;
  g_playerVel = s.playerVel;
  g_playerFacingLeft = s.playerFacingLeft;
  g_playerJumping = s.playerJumping;
  g_jumpKeyHeld = s.jumpKeyHeld;
  g_fireKeyHeld = s.fireKeyHeld;
  g_lives = s.lives;
  g_stageHooks = s.stageHooks;
  g_stageIndex = s.stageIndex;
  g_livesBonus = s.livesBonus;
  g_rapidFireMode = s.rapidFireMode;
  g_lifeIcon = s.lifeIcon;
  g_backgroundImage = s.backgroundImage;
  g_wallImage = s.wallImage;
  g_enemyImage = s.enemyImage;
  g_firstMapImagesLoaded = s.firstMapImagesLoaded;
  g_fourthMapImagesLoaded = s.fourthMapImagesLoaded;
  g_fifthMapImagesLoaded = s.fifthMapImagesLoaded;
  g_sixthMapImagesLoaded = s.sixthMapImagesLoaded;
  g_secondStageKeyHeld = s.secondStageKeyHeld;
  g_thirdStageKeyHeld = s.thirdStageKeyHeld;
  g_fourthStageKeyHeld = s.fourthStageKeyHeld;
  std::memcpy(g_enemies, s.enemies, sizeof(g_enemies));
  g_enemyCount = s.enemyCount;
  std::memcpy(g_enemyShots, s.enemyShots, sizeof(g_enemyShots));
  std::memcpy(g_playerShots, s.playerShots, sizeof(g_playerShots));
  std::memcpy(g_effects, s.effects, sizeof(g_effects));
  g_screenTimer = s.screenTimer;
  g_ghostPos = s.ghostPos;
  g_ghostVel = s.ghostVel;
  HeadlessSetClock(s.clock);
}

bool StartUp(const std::string& root, int32_t startClock, int32_t stepMs) {
  HeadlessEnable();
  HeadlessSetFileRoot(root);
  HeadlessSetClock(startClock);
  HeadlessSetClockStep(stepMs);
  g_stepMs = stepMs;
  // The entry's start-up, step by step (the bot carries no icon resource).
  ChangeWindowMode(TRUE);
  if (DxLib_Init() == -1) return false;
  SetDrawScreen(DX_SCREEN_BACK);
  if (LoadAssets() == -1) return false;
  g_activeArea = kActiveArea;
  g_screenArea = kScreenArea;
  g_lastClock = MaskedNow();
  return true;
}

void Pass(uint8_t keys) {
  for (int b = 0; b < 8; ++b) HeadlessSetKey(kKeyCodes[b], (keys & (1u << b)) != 0);
  ProcessMessage();
  if (g_fast) {
    HeadlessClearLog();
  } else {
    ClearDrawScreen();
  }
  RunStateFrame();
  if (g_fast) {
    HeadlessAdvanceClock(g_stepMs);
  } else {
    ScreenFlip();
  }
  UpdateFrameTime();
}

void BlankPictures() {
  g_titleImage = -1;
  for (int& h : g_playerFrames) h = -1;
  g_playerShotImage = -1;
  g_enemyShotImage = -1;
  for (int& h : g_clashFrames) h = -1;
  g_hitSparkImage = -1;
  g_playerHitImage = -1;
  g_lifeIcon = -1;
  g_backgroundImage = -1;
  g_wallImage = -1;
  g_enemyImage = -1;
}

bool AtRestOnFloor() {
  if (g_playerVel.x != 0.0f || g_playerVel.y != 0.0f || g_playerJumping != 0) return false;
  const float x = g_playerPos.x;
  const float footY = g_playerPos.y + kFootOffsetY;
  const Circle feet[2] = {{x - kFootOffsetX, footY, kFootRadius}, {x + kFootOffsetX, footY, kFootRadius}};
  const WallSegment* land = nullptr;
  const WallSegment* wall = nullptr;
  CollideFeetWithWalls(feet, &land, &wall);
  return land != nullptr;
}

int LiveEnemyHp() {
  int sum = 0;
  for (int i = 0; i < g_enemyCount; ++i)
    if (g_enemies[i].alive == 1) sum += g_enemies[i].hp;
  return sum;
}

int LiveEnemies() {
  int n = 0;
  for (int i = 0; i < g_enemyCount; ++i)
    if (g_enemies[i].alive == 1) ++n;
  return n;
}

}  // namespace bot
