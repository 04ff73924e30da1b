// The program's entry: start-up, the loading of the pictures that every stage
// shares, and the frame loop.
#include <cstring>

#include "game/game.h"
#include "game/texts.h"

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

// The start-up before the frame loop: the window's icon and caption, a window
// unless the command line is exactly "-f" (full screen), the platform, drawing to
// the back buffer, the shared pictures and the first stage, the two areas and the
// clock of the first frame time. 1 when the loop may run; -1 when the platform or
// the pictures failed (the platform is then not shut down).
int StartUp(const char* cmdLine) {
  SetWindowIconID(kIconResourceId);
  SetMainWindowText(kWindowCaption);
  if (cmdLine == nullptr || std::strcmp(cmdLine, "-f") != 0) ChangeWindowMode(TRUE);
  if (DxLib_Init() == -1) return -1;
  SetDrawScreen(DX_SCREEN_BACK);
  if (LoadAssets() == -1) return -1;

  g_activeArea = kActiveArea;
  g_screenArea = kScreenArea;
  g_lastClock = MaskedNow();
  return 1;
}

// One pass of the frame loop. 0, before anything is drawn, when the window was
// closed or Escape is held: the loop ends. Otherwise clears the back buffer, runs
// the current state's frame, shows it, measures the frame time and returns 1.
int FramePass(int (*clearScreen)(), int (*showScreen)()) {
  if (ProcessMessage() != 0) return 0;
  if (CheckHitKey(KEY_INPUT_ESCAPE) != 0) return 0;
  clearScreen();
  RunStateFrame();
  showScreen();
  UpdateFrameTime();
  return 1;
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR cmdLine, int) {
  if (StartUp(cmdLine) == -1) return -1;
  while (FramePass() != 0) {
  }
  DxLib_End();
  return 0;
}
