// The end of a stage: the game over with its ghost, and the game-over and clear
// screens that hand back to the title.
#include <iterator>

#include "game/game.h"
#include "game/texts.h"

namespace {

constexpr int kGameOverFontSize = 100;
constexpr int kGameOverTextY = 160;
constexpr int kClearFontSize = 30;
constexpr int kClearTextCentreX = 120;
constexpr int kClearTextY = 120;
constexpr int kScreenFontThickness = 9;
constexpr int kClearMeasuredBytes = 9;
constexpr int kGameOverMeasuredBytes = 8;

// The clear text of each stage index.
const char* const kClearTexts[] = {kClearTextFirst, kClearTextSecond, kClearTextThird,
                                   kClearTextFourth};

// The screens' timer: the text shows from more than 2000 ms after the event, the
// title returns from more than 7000 ms after it. Differences are taken on the
// masked clock, so a wrap between the event and now changes nothing.
bool ScreenTextShows() { return ClockDiff(MaskedNow(), g_screenTimer) > kScreenTextFromMs; }
bool ScreenIsOver() { return ClockDiff(MaskedNow(), g_screenTimer) > 0; }

}  // namespace

// Ends play: the ghost leaves from where the player was, flying up and away from
// the side it faces, and the player is taken far below the screen, at rest.
void StartGameOver() {
  if (g_gameState == GameState::GameOver) return;
  g_ghostPos = g_playerPos;
  g_ghostVel = g_playerFacingLeft != 0 ? kGhostVelFacingLeft : kGhostVelFacingRight;
  g_gameState = GameState::GameOver;
  g_playerPos.y = kGameOverDepth;
  g_playerVel = {0.0f, 0.0f};
  g_screenTimer = MaskedAdd(MaskedNow(), kScreenDurationMs);
}

void GameOverScreen() {
  g_livesBonus = 0;
  g_rapidFireMode = 0;

  g_ghostPos.x += g_ghostVel.x * g_frameTime;
  g_ghostPos.y += g_ghostVel.y * g_frameTime;
  g_ghostVel.y += kGhostGravity * g_frameTime;
  DrawAnimated(g_ghostPos.x, g_ghostPos.y, g_playerFacingLeft, &g_playerFrames[kGhostFrame], 1,
               kGhostFps, 1.0, 0.0);

  if (ScreenTextShows()) {
    unsigned int color = GetColor(255, 0, 0);
    SetFontSize(kGameOverFontSize);
    SetFontThickness(kScreenFontThickness);
    ChangeFontType(DX_FONTTYPE_EDGE);
    int width = GetDrawStringWidth(kGameOverText, kGameOverMeasuredBytes, FALSE);
    DrawString(kScreenCentreX - width / 2, kGameOverTextY, kGameOverText, color, 0);
  }
  if (ScreenIsOver()) g_gameState = GameState::Title;
}

// The clear text is centred by the width of its first 9 bytes.
void StageClearScreen() {
  g_livesBonus = 0;
  g_rapidFireMode = 0;

  if (ScreenTextShows()) {
    unsigned int color = GetColor(0, 255, 255);
    SetFontSize(kClearFontSize);
    SetFontThickness(kScreenFontThickness);
    ChangeFontType(DX_FONTTYPE_EDGE);
    if (g_stageIndex >= 0 && g_stageIndex < static_cast<int>(std::size(kClearTexts))) {
      const char* text = kClearTexts[g_stageIndex];
      int width = GetDrawStringWidth(text, kClearMeasuredBytes, FALSE);
      DrawString(kClearTextCentreX - width / 2, kClearTextY, text, color, 0);
    }
  }
  if (ScreenIsOver()) g_gameState = GameState::Title;
}
