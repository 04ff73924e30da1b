// The program's entry: start-up, the loading of the pictures that every stage
// shares, and the frame loop.
#include <cstring>

#include "game/game.h"
#include "game/texts.h"

const AreaRect kActiveArea = {-64.0f, -64.0f, 704.0f, 544.0f, 768.0f, 608.0f};
const AreaRect kScreenArea = {0.0f, 0.0f, 639.0f, 479.0f, 640.0f, 480.0f};

GameState g_gameState = GameState::Title;
float g_frameTime = kInitialFrameTime;
int g_lastClock = 0;
AreaRect g_activeArea = kActiveArea;
AreaRect g_screenArea = kScreenArea;
int g_titleImage = 0;
int g_playerFrames[kPlayerFrameCount] = {};
int g_playerShotImage = 0;
int g_enemyShotImage = 0;
int g_clashFrames[kClashFrameCount] = {};
int g_hitSparkImage = 0;
int g_playerHitImage = 0;

// Loads the shared pictures, sets the first stage up and reads its map once more.
// 1 when all of it loaded, -1 at the first failure (nothing after it is tried and
// nothing loaded is released). The title picture is not tested: a title without
// its picture still shows the prompt and takes its keys.
int LoadAssets() {
  g_titleImage = LoadGraph("media\\title09.bmp", FALSE);
  if (LoadDivGraph("media\\player01.bmp", kPlayerFrameCount, kPlayerFrameCount, 1, kPlayerFrameSize,
                   kPlayerFrameSize, g_playerFrames, FALSE) == -1)
    return -1;
  g_playerShotImage = LoadGraph("media\\weapon02.bmp", FALSE);
  if (g_playerShotImage == -1) return -1;
  g_enemyShotImage = LoadGraph("media\\enemy0702-22.bmp", FALSE);
  if (g_enemyShotImage == -1) return -1;
  if (LoadDivGraph("media\\clash01.bmp", kClashFrameCount, kClashFrameCount, 1, kClashFrameWidth,
                   kClashFrameHeight, g_clashFrames, FALSE) == -1)
    return -1;
  g_hitSparkImage = LoadGraph("media\\hit01.bmp", FALSE);
  if (g_hitSparkImage == -1) return -1;
  g_playerHitImage = LoadGraph("media\\hit03.bmp", FALSE);
  if (g_playerHitImage == -1) return -1;

  // The first stage's set-up reports its own failures and goes on.
  g_stageHooks.setUp();

  // The first stage's background and wall picture once more, both loaded before
  // either is tested.
  g_backgroundImage = LoadGraph("media\\back100.png", FALSE);
  g_wallImage = LoadGraph("media\\wall06.bmp", FALSE);
  if (g_backgroundImage == -1) return -1;
  if (g_wallImage == -1) return -1;

  int map = FileRead_open("media\\firstmap.txt", FALSE);
  if (map == 0) return -1;
  if (LoadWallSegments(map) == -1) return -1;
  return 1;
}

// One frame of the current state. The state is read once, before its frame: a
// state that the frame enters runs from the next pass.
void RunStateFrame() {
  switch (g_gameState) {
    case GameState::Title:
      TitleScreen();
      break;
    case GameState::Playing:
      Play();
      break;
    case GameState::GameOver:
      Play();
      GameOverScreen();
      break;
    case GameState::StageCleared:
      Play();
      StageClearScreen();
      break;
  }
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR cmdLine, int) {
  SetWindowIconID(kIconResourceId);
  SetMainWindowText(kWindowCaption);
  // Only the exact command line "-f" keeps the platform's full screen.
  if (cmdLine == nullptr || std::strcmp(cmdLine, "-f") != 0) ChangeWindowMode(TRUE);
  if (DxLib_Init() == -1) return -1;
  SetDrawScreen(DX_SCREEN_BACK);
  if (LoadAssets() == -1) return -1;

  g_activeArea = kActiveArea;
  g_screenArea = kScreenArea;
  g_lastClock = MaskedNow();

  while (true) {
    if (ProcessMessage() != 0) break;
    if (CheckHitKey(KEY_INPUT_ESCAPE) != 0) break;
    ClearDrawScreen();
    RunStateFrame();
    ScreenFlip();
    UpdateFrameTime();
  }

  DxLib_End();
  return 0;
}
