// The whole program in the headless mode: start-up, its failures, and the road
// from the title through a lost stage back to the title.
#include <algorithm>
#include <filesystem>

#include "game/texts.h"
#include "tests/game/support.h"

namespace {

class Program : public ::testing::Test {
 protected:
  void Prepare(const std::vector<std::string>& omit = {}) {
    ResetGameGlobals();
    root_ = MakeMediaFixture(omit);
    HeadlessEnable();
    HeadlessSetFileRoot(root_);
  }
  int Run(const char* commandLine, HeadlessPassHook hook, void* user) {
    HeadlessSetPassHook(hook, user);
    std::string line = commandLine;
    std::vector<char> buf(line.begin(), line.end());
    buf.push_back('\0');
    int result = WinMain(nullptr, nullptr, buf.data(), 1);
    // A failed start-up leaves the platform up: take it down for the next test.
    if (HeadlessGetCounters().endCalls == 0) DxLib_End();
    return result;
  }
  void TearDown() override { RemoveFixture(root_); }
  std::string root_;
};

void CloseAt(int pass, void* user) {
  if (pass >= *static_cast<int*>(user)) HeadlessRequestClose();
}

TEST_F(Program, OnlyTheExactCommandLineMinusFKeepsFullScreen) {
  struct Case {
    const char* line;
    bool windowed;
  };
  const Case cases[] = {{"-f", false}, {"", true},    {"-f ", true}, {"-f x", true},
                        {"-ff", true}, {"-F", true},  {" -f", true}};
  for (const Case& c : cases) {
    Prepare();
    int closeAt = 0;
    EXPECT_EQ(Run(c.line, CloseAt, &closeAt), 0) << c.line;
    const HeadlessCounters& k = HeadlessGetCounters();
    EXPECT_EQ(k.windowModeCalls, c.windowed ? 1 : 0) << "\"" << c.line << "\"";
    if (c.windowed) {
      EXPECT_EQ(k.windowed, TRUE);
    }
    EXPECT_EQ(k.iconId, 102);
    EXPECT_EQ(k.caption, std::string(kWindowCaption));
    EXPECT_EQ(k.initCalls, 1);
    EXPECT_EQ(k.endCalls, 1);
    RemoveFixture(root_);
  }
}

TEST_F(Program, StartUpLoadsInOrderAndSetsTheFirstStageUp) {
  Prepare();
  int closeAt = 1;
  EXPECT_EQ(Run("", CloseAt, &closeAt), 0);
  const std::vector<std::string> expected = {
      "media\\title09.bmp", "media\\player01.bmp", "media\\weapon02.bmp", "media\\enemy0702-22.bmp",
      "media\\clash01.bmp", "media\\hit01.bmp",    "media\\hit03.bmp",    "media\\life2.bmp",
      "media\\back100.png", "media\\wall06.bmp",   "media\\enemy10.bmp",  "media\\back100.png",
      "media\\wall06.bmp"};
  EXPECT_EQ(HeadlessLoadLog(), expected);
  EXPECT_EQ(HeadlessGetCounters().fileOpens, 2);
  EXPECT_EQ(HeadlessGetCounters().openFiles, 0);
  EXPECT_EQ(g_stageIndex, 0);
  EXPECT_EQ(g_wallCount, 1);
  EXPECT_EQ(g_lives, 3);
  EXPECT_EQ(g_gameState, GameState::Title);
  EXPECT_TRUE(HeadlessMessageBoxes().empty());
  // One title frame was shown; nothing of the stage was drawn.
  EXPECT_EQ(StringsOf(HeadlessLastFrameLog()), std::vector<std::string>{"PUSH Z KEY"});
  EXPECT_TRUE(CallsOf(HeadlessLastFrameLog(), DrawOp::Graph).empty());
}

TEST_F(Program, EscapeHeldAtTheStartEndsBeforeTheFirstFrame) {
  Prepare();
  // Held from the first pass on (the platform's start-up releases every key).
  auto holdEscape = [](int, void*) { HeadlessSetKey(KEY_INPUT_ESCAPE, true); };
  EXPECT_EQ(Run("", holdEscape, nullptr), 0);
  EXPECT_EQ(HeadlessGetCounters().flips, 0);
  EXPECT_EQ(HeadlessGetCounters().endCalls, 1);
}

TEST_F(Program, StartUpFailures) {
  struct Case {
    const char* missing;
    int result;
    size_t boxes;
    const char* lastLoad;
  };
  const Case cases[] = {
      {"hit03.bmp", -1, 0, "media\\hit03.bmp"},       // before the set-up: no box
      {"player01.bmp", -1, 0, "media\\player01.bmp"},
      {"back100.png", -1, 1, "media\\wall06.bmp"},    // both loads made, then tested
      {"wall06.bmp", -1, 1, "media\\wall06.bmp"},
      {"firstmap.txt", -1, 1, "media\\wall06.bmp"},
      {"enemy10.bmp", 0, 1, "media\\wall06.bmp"},     // the game goes on
      {"title09.bmp", 0, 0, "media\\wall06.bmp"},
      {"life2.bmp", 0, 0, "media\\wall06.bmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.missing);
    Prepare({c.missing});
    int closeAt = 2;
    EXPECT_EQ(Run("", CloseAt, &closeAt), c.result);
    EXPECT_EQ(HeadlessMessageBoxes().size(), c.boxes);
    for (const MessageBoxRecord& b : HeadlessMessageBoxes()) {
      EXPECT_EQ(b.caption, std::string(kLoadErrorCaption));
      EXPECT_EQ(b.text, std::string(kLoadErrorText));
      EXPECT_FALSE(b.hadOwner);
    }
    ASSERT_FALSE(HeadlessLoadLog().empty());
    EXPECT_EQ(HeadlessLoadLog().back(), c.lastLoad);
    if (c.result == -1) {
      EXPECT_EQ(HeadlessGetCounters().flips, 0);
    } else {
      EXPECT_EQ(HeadlessGetCounters().flips, 2);
      EXPECT_EQ(StringsOf(HeadlessLastFrameLog()), std::vector<std::string>{"PUSH Z KEY"});
    }
    RemoveFixture(root_);
  }
}

// From the title into the first stage, lost by a fall, the game-over screen, and
// back to the title: each screen begins one pass after its event.
struct Road {
  int lostAt = -1;   // pass whose Play started the game over
  int eventMs = 0;
  bool bonusKeptInThatPass = false;
  bool bonusZeroedAfter = false;
  std::vector<int> textSinceMs;    // ms after the event of the frames that drew GAMEOVER
  std::vector<int> noTextSinceMs;  // and of those that did not
  int titleAtMs = -1;
  bool titleShownAgain = false;
};

void RoadHook(int pass, void* user) {
  Road& r = *static_cast<Road*>(user);
  if (pass == 0) HeadlessSetKey(KEY_INPUT_Z, true);  // the title starts the first stage
  if (pass == 1) {
    HeadlessSetKey(KEY_INPUT_Z, false);
    EXPECT_EQ(g_gameState, GameState::Playing);
  }
  if (pass == 3) {
    g_playerPos.y = 560.0f;  // fallen out
    g_livesBonus = 65;
    r.lostAt = pass;
  }
  if (r.lostAt >= 0 && pass == r.lostAt + 1) {
    EXPECT_EQ(g_gameState, GameState::GameOver);
    r.bonusKeptInThatPass = g_livesBonus == 65;
  }
  if (r.lostAt >= 0 && pass == r.lostAt + 2) r.bonusZeroedAfter = g_livesBonus == 0;
  if (r.lostAt >= 0 && pass > r.lostAt + 1) {
    // The frame just shown ran at the clock before this hook moves it.
    int since = HeadlessClock() - r.eventMs;
    if (r.titleAtMs < 0) {
      bool text = false;
      for (const std::string& s : StringsOf(HeadlessLastFrameLog())) text = text || s == "GAMEOVER";
      (text ? r.textSinceMs : r.noTextSinceMs).push_back(since);
      if (g_gameState == GameState::Title) r.titleAtMs = since;
    } else {
      for (const std::string& s : StringsOf(HeadlessLastFrameLog()))
        r.titleShownAgain = r.titleShownAgain || s == "PUSH Z KEY";
      HeadlessRequestClose();
    }
  }
  // Steps around the screen's boundaries, then one large step.
  if (r.lostAt >= 0 && pass >= r.lostAt + 1) {
    int since = HeadlessClock() - r.eventMs;
    int next = since < 1999 ? 1999 : since < 2001 ? since + 1 : since < 6999 ? 6999 : since + 1;
    HeadlessAdvanceClock(next - since);
  } else {
    HeadlessAdvanceClock(17);
    if (pass == r.lostAt) r.eventMs = HeadlessClock();  // the clock of the losing frame
  }
}

TEST_F(Program, ALostStageShowsGameOverAndTheTitleReturns) {
  Prepare();
  Road road;
  EXPECT_EQ(Run("", RoadHook, &road), 0);
  EXPECT_TRUE(road.bonusKeptInThatPass) << "the screen runs from the pass after the loss";
  EXPECT_TRUE(road.bonusZeroedAfter);
  ASSERT_FALSE(road.textSinceMs.empty());
  EXPECT_EQ(*std::min_element(road.textSinceMs.begin(), road.textSinceMs.end()), 2001);
  EXPECT_EQ(*std::max_element(road.noTextSinceMs.begin(), road.noTextSinceMs.end()), 2000);
  EXPECT_EQ(road.titleAtMs, 7001);
  EXPECT_TRUE(road.titleShownAgain);
}

// The repository's own media, once they are there: start-up finds every file.
TEST(ProgramWithShippedMedia, StartsWithoutALoadError) {
  std::string media = std::string(VORLITH_SOURCE_DIR) + "/media";
  for (const char* f : {"firstmap.txt", "fourthmap.txt", "fifthmap.txt", "sixthmap.txt",
                        "player01.bmp", "hit03.bmp", "enemy10.bmp"})
    if (!std::filesystem::exists(media + "/" + f)) GTEST_SKIP() << "media not there yet: " << f;
  ResetGameGlobals();
  HeadlessEnable();
  HeadlessSetFileRoot(VORLITH_SOURCE_DIR);
  struct Script {
    static void Hook(int pass, void*) {
      const int keys[] = {KEY_INPUT_Z, KEY_INPUT_Q, KEY_INPUT_D, KEY_INPUT_S};
      // Start each stage in turn from a fresh title and play a few frames of it.
      int stage = pass / 10;
      if (stage >= 4) {
        HeadlessRequestClose();
        return;
      }
      if (pass % 10 == 0) {
        g_gameState = GameState::Title;
        HeadlessReleaseAllKeys();
      }
      HeadlessSetKey(keys[stage], pass % 10 == 1);
      HeadlessAdvanceClock(17);
    }
  };
  HeadlessSetPassHook(Script::Hook, nullptr);
  char cmd[] = "";
  EXPECT_EQ(WinMain(nullptr, nullptr, cmd, 1), 0);
  EXPECT_TRUE(HeadlessMessageBoxes().empty());
  EXPECT_EQ(g_stageIndex, 3);
  EXPECT_GT(g_wallCount, 0);
}

}  // namespace
