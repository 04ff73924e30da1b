// The recorded playthroughs of the game's four stages, replayed through the real
// WinMain in the headless mode: the pass hook holds the keys of each pass, the
// clock steps as the file says, and the test watches the road to the clear.
//
// Each test runs in a process of its own (see CMakeLists.txt): the game's globals
// start at their program-start values only once per process.
#include <gtest/gtest.h>

#include <string>

#include "game/game.h"
#include "game/texts.h"
#include "platform/headless.h"
#include "tools/bot/keyfile.h"

namespace {

struct Replay {
  bot::Playthrough file;
  int passes = 0;             // passes whose keys were held
  int firstClearPass = -1;    // the pass whose frame cleared the stage
  int gameOverPass = -1;      // a pass that ended in a game over
  int livesAtClear = -1;      // lives left when the clear's set-up ran
  int livesBonusAtStart = -1;
  int stageIndexInPlay = -1;
  bool clearTextShown = false;
  GameState finalState = GameState::Title;
};

Replay* g_replay = nullptr;
void (*g_stageSetUp)() = nullptr;

// The stage's own set-up, watched: the frame that clears the stage calls it as its
// last act, with the lives that the stage was cleared with.
void WatchedSetUp() {
  if (g_replay->livesAtClear < 0 && g_gameState == GameState::StageCleared)
    g_replay->livesAtClear = g_lives;
  g_stageSetUp();
}

const char* ClearText(int stageIndex) {
  switch (stageIndex) {
    case 0:
      return kClearTextFirst;
    case 1:
      return kClearTextSecond;
    case 2:
      return kClearTextThird;
    default:
      return kClearTextFourth;
  }
}

void Hook(int pass, void*) {
  Replay& r = *g_replay;
  // The state that the frame of the previous pass left.
  if (pass > 0) {
    if (g_gameState == GameState::StageCleared && r.firstClearPass < 0) r.firstClearPass = pass - 1;
    if (g_gameState == GameState::GameOver && r.gameOverPass < 0) r.gameOverPass = pass - 1;
    if (g_gameState != GameState::Title && g_stageHooks.setUp != WatchedSetUp) {
      g_stageSetUp = g_stageHooks.setUp;
      g_stageHooks.setUp = WatchedSetUp;
      r.livesBonusAtStart = g_livesBonus;
      r.stageIndexInPlay = g_stageIndex;
    }
  }
  if (pass >= static_cast<int>(r.file.passes.size())) {
    for (const DrawCall& c : HeadlessLastFrameLog())
      if (c.op == DrawOp::String && c.text == ClearText(g_stageIndex)) r.clearTextShown = true;
    r.finalState = g_gameState;
    HeadlessRequestClose();
    return;
  }
  const uint8_t keys = r.file.passes[static_cast<size_t>(pass)];
  for (int b = 0; b < 8; ++b) HeadlessSetKey(bot::kKeyCodes[b], (keys & (1u << b)) != 0);
  r.passes = pass + 1;
}

void ReplayStage(const std::string& fileName, char stageKey, int stageIndex) {
  static Replay replay;
  g_replay = &replay;
  std::string error;
  const std::string path = std::string(VORLITH_SOURCE_DIR) + "/playthroughs/" + fileName;
  ASSERT_TRUE(bot::ReadPlaythroughFile(path, &replay.file, &error)) << error;
  ASSERT_EQ(replay.file.stage, stageKey);
  ASSERT_GE(replay.file.clearPass, 0) << "the file records no clear";
  ASSERT_GE(replay.file.livesAtClear, 1) << "the file records no lives";

  HeadlessEnable();
  HeadlessSetFileRoot(VORLITH_SOURCE_DIR);
  HeadlessSetClock(replay.file.startClock);
  HeadlessSetClockStep(replay.file.stepMs);
  HeadlessSetPassHook(Hook, nullptr);
  char cmdLine[] = "";
  const int result = WinMain(nullptr, nullptr, cmdLine, 1);

  EXPECT_EQ(result, 0);
  EXPECT_EQ(replay.passes, static_cast<int>(replay.file.passes.size())) << "the run ended early";
  EXPECT_EQ(replay.stageIndexInPlay, stageIndex) << "another stage was started";
  EXPECT_EQ(replay.gameOverPass, -1) << "game over after pass " << replay.gameOverPass;
  EXPECT_EQ(replay.firstClearPass, replay.file.clearPass) << "the stage was not cleared when recorded";
  EXPECT_EQ(replay.livesAtClear, replay.file.livesAtClear);
  EXPECT_EQ(replay.finalState, GameState::StageCleared);
  EXPECT_TRUE(replay.clearTextShown) << "the last frame does not show the clear text";
  EXPECT_TRUE(HeadlessMessageBoxes().empty()) << "a load error was shown";
}

TEST(Playthrough, FirstStageFromZIsClearedAsRecorded) { ReplayStage("stage-z.txt", 'Z', 0); }
TEST(Playthrough, SecondStageFromQIsClearedAsRecorded) { ReplayStage("stage-q.txt", 'Q', 1); }
TEST(Playthrough, ThirdStageFromDIsClearedAsRecorded) { ReplayStage("stage-d.txt", 'D', 2); }
TEST(Playthrough, FourthStageFromSIsClearedAsRecorded) { ReplayStage("stage-s.txt", 'S', 3); }

}  // namespace
