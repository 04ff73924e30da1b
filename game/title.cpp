// The title screen: the title picture, the prompt, and the keys that start the
// stages, grant the bonus lives and restore the first stage's operations.
#include "game/game.h"
#include "game/texts.h"

namespace {

// The stage keys in the order they are tested. Q and S have joypad bits of their
// own that no other key of the game sets.
struct StageKey {
  int bit;
  int* latch;
  void (*setUp)();
};

const StageKey kStageKeys[] = {
    {PAD_INPUT_1, &g_jumpKeyHeld, SetUpFirstMapStage},          // Z
    {PAD_INPUT_7, &g_secondStageKeyHeld, SetUpFourthMapStage},  // Q
    {PAD_INPUT_6, &g_thirdStageKeyHeld, SetUpFifthMapStage},    // D
    {PAD_INPUT_5, &g_fourthStageKeyHeld, SetUpSixthMapStage},   // S
};

constexpr int kTitlePictureY = 140;
constexpr int kPromptY = 300;
constexpr int kPromptFontSize = 32;
constexpr int kPromptFontThickness = 9;
constexpr int kPromptBytes = sizeof(kTitlePrompt) - 1;

}  // namespace

void TitleScreen() {
  DrawRotaGraph(kScreenCentreX, kTitlePictureY, 1.0, 0.0, g_titleImage, TRUE, FALSE);

  // The font type is left as it is: after a game-over or clear text it stays edged.
  unsigned int color = GetColor(255, 0, 255);
  SetFontSize(kPromptFontSize);
  SetFontThickness(kPromptFontThickness);
  int width = GetDrawStringWidth(kTitlePrompt, kPromptBytes, FALSE);
  DrawString(kScreenCentreX - width / 2, kPromptY, kTitlePrompt, color, 0);

  // The first new press starts its stage; a later one in the same frame only
  // becomes the set-up that a clear restarts.
  int input = GetJoypadInputState(DX_INPUT_KEY_PAD1);
  for (const StageKey& key : kStageKeys) {
    if ((input & key.bit) == 0) {
      *key.latch = 0;
    } else if (*key.latch == 0) {
      *key.latch = 1;
      g_stageHooks.setUp = key.setUp;
      if (g_gameState != GameState::Playing) {
        key.setUp();
        g_gameState = GameState::Playing;
      }
    }
  }

  if (input & PAD_INPUT_4) g_livesBonus = kLivesBonus;

  if (CheckHitKey(KEY_INPUT_1) == 1) g_stageHooks = kInitialStageHooks;
}
