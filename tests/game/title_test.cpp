// The title screen: its drawing, the stage keys with their latches, A and "1".
#include "tests/game/support.h"

namespace {

class Title : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    g_gameState = GameState::Title;
  }
  std::vector<DrawCall> Frame(const std::vector<int>& keys) {
    HoldKeys(keys);
    HeadlessClearLog();
    TitleScreen();
    return HeadlessDrawLog();
  }
};

TEST_F(Title, DrawsThePictureAndThePromptCentred) {
  std::vector<DrawCall> log = Frame({});
  std::vector<DrawCall> rota = CallsOf(log, DrawOp::RotaGraph);
  ASSERT_EQ(rota.size(), 1u);
  EXPECT_EQ(rota[0].handle, g_titleImage);
  EXPECT_EQ(rota[0].x, 320);
  EXPECT_EQ(rota[0].y, 140);
  EXPECT_EQ(rota[0].scale, 1.0);
  EXPECT_EQ(rota[0].trans, TRUE);
  EXPECT_EQ(rota[0].turn, FALSE);
  std::vector<DrawCall> text = CallsOf(log, DrawOp::String);
  ASSERT_EQ(text.size(), 1u);
  EXPECT_EQ(text[0].text, "PUSH Z KEY");
  int width = GetDrawStringWidth("PUSH Z KEY", 10, FALSE);  // in the title's font
  EXPECT_EQ(text[0].x, 320 - width / 2);
  EXPECT_EQ(text[0].y, 300);
  EXPECT_EQ(text[0].color, GetColor(255, 0, 255));
  EXPECT_EQ(text[0].a, 0);
  EXPECT_EQ(text[0].fontSize, 32);
  EXPECT_EQ(text[0].fontThickness, 9);
  EXPECT_EQ(text[0].fontType, DX_FONTTYPE_NORMAL);
  // After a screen set the edge type, the title keeps it.
  ChangeFontType(DX_FONTTYPE_EDGE);
  EXPECT_EQ(CallsOf(Frame({}), DrawOp::String)[0].fontType, DX_FONTTYPE_EDGE);
}

TEST_F(Title, EachStageKeyStartsItsStage) {
  struct Case {
    int key;
    void (*setUp)();
    int stageIndex;
    int* latch;
  };
  const Case cases[] = {
      {KEY_INPUT_Z, SetUpFirstMapStage, 0, &g_jumpKeyHeld},
      {KEY_INPUT_Q, SetUpFourthMapStage, 1, &g_secondStageKeyHeld},
      {KEY_INPUT_D, SetUpFifthMapStage, 2, &g_thirdStageKeyHeld},
      {KEY_INPUT_S, SetUpSixthMapStage, 3, &g_fourthStageKeyHeld},
  };
  for (const Case& c : cases) {
    g_gameState = GameState::Title;
    g_stageIndex = -1;
    Frame({c.key});
    EXPECT_EQ(g_gameState, GameState::Playing) << c.stageIndex;
    EXPECT_EQ(g_stageIndex, c.stageIndex);
    EXPECT_EQ(g_stageHooks.setUp, c.setUp);
    EXPECT_EQ(*c.latch, 1);
    // Held into the next title: no new press.
    g_gameState = GameState::Title;
    g_stageIndex = -1;
    Frame({c.key});
    EXPECT_EQ(g_gameState, GameState::Title);
    EXPECT_EQ(g_stageIndex, -1);
    // Released, the latch opens again.
    Frame({});
    EXPECT_EQ(*c.latch, 0);
  }
}

TEST_F(Title, TwoStageKeysInOneFrameStartTheFirstAndKeepTheLastForTheRestart) {
  Frame({KEY_INPUT_Z, KEY_INPUT_D});
  EXPECT_EQ(g_gameState, GameState::Playing);
  EXPECT_EQ(g_stageIndex, 0);
  EXPECT_EQ(g_rapidFireMode, 0) << "the third stage's set-up did not run";
  EXPECT_EQ(g_stageHooks.setUp, SetUpFifthMapStage);
  EXPECT_EQ(g_thirdStageKeyHeld, 1);
}

TEST_F(Title, TheBonusCountsFromTheNextSetUp) {
  Frame({KEY_INPUT_A, KEY_INPUT_Q});
  EXPECT_EQ(g_lives, 6) << "the set-up ran before A was read";
  EXPECT_EQ(g_livesBonus, 65);

  g_gameState = GameState::Title;
  g_livesBonus = 0;
  Frame({KEY_INPUT_A});
  Frame({});
  EXPECT_EQ(g_livesBonus, 65) << "the title never lowers it";
  Frame({KEY_INPUT_Q});
  EXPECT_EQ(g_lives, 71);
  // Until a screen zeroes it, every set-up counts it: also the restart of a clear.
  g_stageHooks.setUp();
  EXPECT_EQ(g_lives, 71);
  EXPECT_EQ(g_livesBonus, 65);
}

TEST_F(Title, TheOneKeyRestoresTheFirstStagesOperations) {
  Frame({KEY_INPUT_Q, KEY_INPUT_1});
  EXPECT_EQ(g_stageIndex, 1) << "the second stage is played";
  EXPECT_EQ(g_stageHooks.setUp, SetUpFirstMapStage);
  EXPECT_EQ(g_stageHooks.updateEnemies, UpdateEnemies);
  EXPECT_EQ(g_stageHooks.isCleared, AllEnemiesDefeated);
}

TEST_F(Title, AStageKeyAlreadyHeldWithItsLatchOpenStartsAtOnce) {
  // D released on the last title frame, pressed during play, held as the title returns.
  Frame({});
  g_gameState = GameState::Title;
  Frame({KEY_INPUT_D});
  EXPECT_EQ(g_gameState, GameState::Playing);
  EXPECT_EQ(g_stageIndex, 2);
}

// The letter that a clear screen shows as the password, pressed on the title,
// starts the stage it promises: the second stage after the first, the fourth
// after the second.
TEST_F(Title, TheClearScreensPasswordsStartTheStagesTheyName) {
  const struct {
    int clearedIndex;
    int startedIndex;
  } rows[] = {{0, 1}, {1, 3}};
  // The letter keys of the keyboard that the platform knows.
  const struct {
    char letter;
    int key;
  } letterKeys[] = {{'q', KEY_INPUT_Q}, {'w', KEY_INPUT_W}, {'a', KEY_INPUT_A}, {'s', KEY_INPUT_S},
                    {'d', KEY_INPUT_D}, {'z', KEY_INPUT_Z}, {'x', KEY_INPUT_X}, {'c', KEY_INPUT_C}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.clearedIndex);
    g_stageIndex = r.clearedIndex;
    g_gameState = GameState::StageCleared;
    HeadlessSetClock(5000);
    g_screenTimer = 5000;  // the text shows, the title not yet back
    HeadlessClearLog();
    StageClearScreen();
    std::vector<std::string> texts = StringsOf(HeadlessDrawLog());
    ASSERT_EQ(texts.size(), 1u);
    ASSERT_GE(texts[0].size(), 2u);
    EXPECT_EQ(texts[0][texts[0].size() - 2], ' ') << "the password stands alone at the end";
    char letter = texts[0].back();
    int key = -1;
    for (const auto& lk : letterKeys)
      if (lk.letter == letter) key = lk.key;
    ASSERT_NE(key, -1) << "no key for the letter " << letter;

    g_gameState = GameState::Title;
    Frame({});  // every latch open
    Frame({key});
    EXPECT_EQ(g_gameState, GameState::Playing);
    EXPECT_EQ(g_stageIndex, r.startedIndex);
  }
}

TEST(TitleWithoutPicture, ThePromptStillShowsAndTheKeysWork) {
  ResetGameGlobals();
  std::string root = MakeMediaFixture({"title09.bmp"});
  HeadlessEnable();
  HeadlessSetFileRoot(root);
  ASSERT_NE(DxLib_Init(), -1);
  ASSERT_EQ(LoadAssets(), 1);
  EXPECT_EQ(g_titleImage, -1);
  HeadlessClearLog();
  HeadlessSetKey(KEY_INPUT_S, true);
  TitleScreen();
  EXPECT_EQ(StringsOf(HeadlessDrawLog()), std::vector<std::string>{"PUSH Z KEY"});
  EXPECT_EQ(g_gameState, GameState::Playing);
  EXPECT_EQ(g_stageIndex, 3);
  DxLib_End();
  RemoveFixture(root);
}

TEST(TitleWithoutFont, ThePictureShowsAndTheKeysWorkWithOneComplaint) {
  ResetGameGlobals();
  std::string root = MakeMediaFixture();
  HeadlessEnable();
  HeadlessSetFileRoot(root);
  // A font file that FreeType cannot open.
  WriteFixtureFile(root, "broken.ttf", "not a font");
  HeadlessSetFontFile(root + "/broken.ttf");
  ASSERT_NE(DxLib_Init(), -1);
  ASSERT_EQ(LoadAssets(), 1);
  testing::internal::CaptureStderr();
  for (int frame = 0; frame < 120; ++frame) {
    ClearDrawScreen();
    TitleScreen();
    ScreenFlip();
    ASSERT_EQ(CallsOf(HeadlessLastFrameLog(), DrawOp::RotaGraph).size(), 1u) << frame;
  }
  HeadlessSetKey(KEY_INPUT_Z, true);
  TitleScreen();
  const std::string complaints = testing::internal::GetCapturedStderr();
  EXPECT_EQ(g_gameState, GameState::Playing);
  size_t count = 0;
  for (size_t at = complaints.find("platform: "); at != std::string::npos;
       at = complaints.find("platform: ", at + 1)) {
    ++count;
  }
  EXPECT_EQ(count, 1u) << complaints;
  EXPECT_NE(complaints.find("no usable font"), std::string::npos) << complaints;
  DxLib_End();
  RemoveFixture(root);
}

}  // namespace
