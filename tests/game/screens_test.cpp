// The game over with its ghost, and the game-over and clear screens.
#include "game/texts.h"
#include "tests/game/support.h"

namespace {

// Checks what happens once play ends: how the player is swapped for a ghost, and what the
// game-over and stage-clear screens draw, reset and lead to. The event stores a deadline 7000 ms
// ahead in g_screenTimer, and both screens compare the clock with it to decide when their text
// shows and when the title returns. The tests set the clock, state and timer by hand, run a screen
// function, then read the globals and the headless draw log. The last tests add Play(), which
// keeps running beneath both screens and can itself change the state.
class Screens : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    EmptyStage();
    HeadlessSetClock(1000);
  }
  // Clears the log before the call, so the strings returned come from this one run of the screen.
  static std::vector<DrawCall> Texts(void (*screen)()) {
    HeadlessClearLog();
    screen();
    return CallsOf(HeadlessDrawLog(), DrawOp::String);
  }
};

TEST_F(Screens, StartGameOverTakesThePlayerOutAndLaunchesTheGhost) {
  for (int facingLeft : {1, 0}) {
    // The state must be put back for the second pass: StartGameOver does nothing when the state is
    // already GameOver.
    g_gameState = GameState::Playing;
    g_playerPos = {123.5f, 300.0f};
    g_playerVel = {120.0f, -50.0f};
    g_playerFacingLeft = facingLeft;
    StartGameOver();
    EXPECT_EQ(g_gameState, GameState::GameOver);
    EXPECT_EQ(g_ghostPos.x, 123.5f);
    EXPECT_EQ(g_ghostPos.y, 300.0f);
    EXPECT_EQ(g_ghostVel.x, facingLeft ? 40.0f : -40.0f) << "away from the faced side";
    EXPECT_EQ(g_ghostVel.y, -165.0f);
    EXPECT_EQ(g_playerPos.x, 123.5f);
    // The ghost has taken over the old position by now; the player is parked far below the stage
    // and keeps its x.
    EXPECT_EQ(g_playerPos.y, 10000000.0f);
    EXPECT_EQ(g_playerVel.x, 0.0f);
    EXPECT_EQ(g_playerVel.y, 0.0f);
    EXPECT_EQ(g_screenTimer, 8000);
    // Again in the same state: nothing changes.
    HeadlessSetClock(1500);
    // The clock has moved to 1500, so a second launch would show as a deadline of 8500 and a ghost
    // at y 10000000.
    StartGameOver();
    EXPECT_EQ(g_ghostPos.y, 300.0f);
    EXPECT_EQ(g_screenTimer, 8000);
    HeadlessSetClock(1000);
  }
}

TEST_F(Screens, TheGhostRisesBackwardsAndFalls) {
  g_playerPos = {200.0f, 300.0f};
  g_playerFacingLeft = 1;
  StartGameOver();
  // With 0.02 s a frame the ghost moves by its old speed first: 300 - 165 * 0.02 = 296.7, drawn at
  // 296. Gravity then adds 500 * 0.02 = 10, which turns -165 into -155.
  g_frameTime = 0.02f;
  g_livesBonus = 65;
  g_rapidFireMode = 1;
  HeadlessClearLog();
  GameOverScreen();
  EXPECT_EQ(g_ghostPos.x, 200.0f + 40.0f * 0.02f);
  EXPECT_EQ(g_ghostPos.y, 300.0f + -165.0f * 0.02f);
  EXPECT_EQ(g_ghostVel.y, -155.0f);
  EXPECT_EQ(g_ghostVel.x, 40.0f);
  EXPECT_EQ(g_livesBonus, 0);
  EXPECT_EQ(g_rapidFireMode, 0);
  std::vector<DrawCall> rota = CallsOf(HeadlessDrawLog(), DrawOp::RotaGraph);
  ASSERT_EQ(rota.size(), 1u);
  EXPECT_EQ(rota[0].handle, g_playerFrames[10]);
  EXPECT_EQ(rota[0].x, 200);
  EXPECT_EQ(rota[0].y, 296);
  EXPECT_EQ(rota[0].turn, 1);
  // Turning flips the picture, not the flight; with no cap it falls ever faster.
  g_playerFacingLeft = 0;
  // Screen y grows downwards, so the smallest y is the top of the flight. The speeds -165, -155
  // and so on to -5 add up to a rise of about 28.9 pixels, just past the 27 checked below.
  float lowest = g_ghostPos.y;
  for (int i = 0; i < 200; ++i) {
    HeadlessClearLog();
    GameOverScreen();
    lowest = std::min(lowest, g_ghostPos.y);
  }
  EXPECT_EQ(CallsOf(HeadlessDrawLog(), DrawOp::RotaGraph)[0].turn, 0);
  EXPECT_EQ(g_ghostVel.x, 40.0f);
  // 200 more frames at 10 each take -155 to about 1845, far above the 400 at which the player's
  // own fall is capped.
  EXPECT_GT(g_ghostVel.y, 1500.0f);
  EXPECT_LT(lowest, 300.0f - 27.0f);
}

TEST_F(Screens, GameOverTextAfter2000AndTheTitleAfter7000) {
  StartGameOver();  // at 1000: deadline 8000
  // Both limits are strict. At 3000 exactly 5000 ms remain and there is no text yet; at 8000 the
  // screen still holds, and at 8001 the text is drawn once more in the pass that switches to the
  // title.
  const struct {
    int32_t clock;
    bool text;
    GameState after;
  } steps[] = {{3000, false, GameState::GameOver}, {3001, true, GameState::GameOver},
               {8000, true, GameState::GameOver}, {8001, true, GameState::Title}};
  for (const auto& s : steps) {
    HeadlessSetClock(s.clock);
    // Set again for each step, so that no step depends on the state the one before it left.
    g_gameState = GameState::GameOver;
    std::vector<DrawCall> texts = Texts(GameOverScreen);
    EXPECT_EQ(texts.size(), s.text ? 1u : 0u) << s.clock;
    EXPECT_EQ(g_gameState, s.after) << s.clock;
    if (texts.empty()) continue;
    EXPECT_EQ(texts[0].text, "GAMEOVER");
    EXPECT_EQ(texts[0].fontSize, 100);
    EXPECT_EQ(texts[0].fontThickness, 9);
    EXPECT_EQ(texts[0].fontType, DX_FONTTYPE_EDGE);
    EXPECT_EQ(texts[0].color, GetColor(255, 0, 0));
    EXPECT_EQ(texts[0].a, 0);
    EXPECT_EQ(texts[0].x, 320 - GetDrawStringWidth("GAMEOVER", 8, FALSE) / 2);
    EXPECT_EQ(texts[0].y, 160);
  }
}

TEST_F(Screens, ClearTextByStageIndexCentredOnItsFirstNineBytes) {
  const char* texts[] = {kClearTextFirst, kClearTextSecond, kClearTextThird, kClearTextFourth};
  // Sizes in bytes, not characters: a two-byte character such as the one in the third text counts
  // twice.
  const size_t lengths[] = {22, 22, 30, 9};
  g_screenTimer = MaskedAdd(1000, 7000);
  HeadlessSetClock(3001);
  for (int k = 0; k < 4; ++k) {
    g_stageIndex = k;
    g_gameState = GameState::StageCleared;
    std::vector<DrawCall> drawn = Texts(StageClearScreen);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].text, std::string(texts[k]));
    EXPECT_EQ(drawn[0].text.size(), lengths[k]);
    EXPECT_EQ(drawn[0].fontSize, 30);
    EXPECT_EQ(drawn[0].fontThickness, 9);
    EXPECT_EQ(drawn[0].fontType, DX_FONTTYPE_EDGE);
    EXPECT_EQ(drawn[0].color, GetColor(0, 255, 255));
    // The width covers nine bytes whatever the length of the text, so the longer texts run on to
    // the right of the centre at 120. The fourth is exactly nine bytes long and is truly centred.
    int width = GetDrawStringWidth(texts[k], 9, FALSE);
    EXPECT_GT(width, 0);
    EXPECT_EQ(drawn[0].x, 120 - width / 2);
    EXPECT_EQ(drawn[0].y, 120);
  }
  // The first nine bytes of the third text end with "A " after the two bytes of で.
  EXPECT_EQ(std::string(kClearTextThird, 9), "title\x82\xc5" "A ");
}

TEST_F(Screens, ClearScreenTimingAndTheZeroing) {
  g_screenTimer = MaskedAdd(1000, 7000);
  const struct {
    int32_t clock;
    bool text;
    GameState after;
  } steps[] = {{3000, false, GameState::StageCleared}, {3001, true, GameState::StageCleared},
               {8000, true, GameState::StageCleared}, {8001, true, GameState::Title}};
  for (const auto& s : steps) {
    HeadlessSetClock(s.clock);
    g_gameState = GameState::StageCleared;
    // Refilled before each step: the screen has to zero both values in each pass, also before its
    // text appears.
    g_livesBonus = 65;
    g_rapidFireMode = 1;
    EXPECT_EQ(Texts(StageClearScreen).size(), s.text ? 1u : 0u) << s.clock;
    EXPECT_EQ(g_gameState, s.after) << s.clock;
    EXPECT_EQ(g_livesBonus, 0);
    EXPECT_EQ(g_rapidFireMode, 0);
  }
}

TEST_F(Screens, TheTimerAcrossTheClocksWrap) {
  // 3000 ms before the largest clock value, so the text limit falls before the wrap and the title
  // limit after it.
  const int32_t event = 0x7fffffff - 3000;
  HeadlessSetClock(event);
  StartGameOver();
  // The sum passes 0x7fffffff by 4000. Masking to 31 bits brings 0x80000000 to 0, which leaves
  // 3999.
  EXPECT_EQ(g_screenTimer, 3999);
  const struct {
    uint32_t since;
    bool text;
    GameState after;
  } steps[] = {{2000, false, GameState::GameOver}, {2001, true, GameState::GameOver},
               {7000, true, GameState::GameOver}, {7001, true, GameState::Title}};
  for (const auto& s : steps) {
    // Added as unsigned, because the signed sum would overflow for the last two steps.
    HeadlessSetClock(static_cast<int32_t>(static_cast<uint32_t>(event) + s.since));
    g_gameState = GameState::GameOver;
    EXPECT_EQ(Texts(GameOverScreen).size(), s.text ? 1u : 0u) << s.since;
    EXPECT_EQ(g_gameState, s.after) << s.since;
  }
}

// The loop plays the stage under both screens: the frame of play, then the
// screen over it.
TEST_F(Screens, TheStageGoesOnUnderBothScreens) {
  for (GameState state : {GameState::GameOver, GameState::StageCleared}) {
    g_gameState = state;
    // The clock stands at 1000, well before this deadline, so neither screen can switch to the
    // title here.
    g_screenTimer = MaskedAdd(1000, 7000);
    g_playerPos = {40.0f, 300.0f};
    g_playerVel = {0.0f, 0.0f};
    HeadlessClearLog();
    RunStateFrame();
    const std::vector<DrawCall>& log = HeadlessDrawLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0].op, DrawOp::Graph);
    EXPECT_EQ(log[0].handle, g_backgroundImage) << "the frame of play draws first";
    EXPECT_EQ(g_playerVel.y, 500.0f * 0.017f) << "and moves the player";
    EXPECT_EQ(g_gameState, state);
  }
}

TEST_F(Screens, AClearUnderTheGameOverScreenReplacesIt) {
  // A shot still in flight defeats the last enemy while the game over shows.
  g_stageHooks = {SetUpFirstMapStage, UpdateEnemies, AllEnemiesDefeated};
  g_stageIndex = 0;
  StartGameOver();  // at 1000
  g_enemyCount = 1;
  g_enemies[0] = {1, 300.0f, 100.0f, 19.0f, 0, 1, 0};
  // One frame moves the shot 8.5 pixels to 298.5, within reach of the enemy at 300, whose single
  // hit point it takes.
  g_playerShots[0] = {1, 290.0f, 100.0f, 500.0f, 0.0f, 0};
  HeadlessSetClock(2500);
  Play();
  GameOverScreen();  // this pass still runs the game-over screen
  EXPECT_EQ(g_gameState, GameState::StageCleared);
  // Counted afresh from the clear, 2500 + 7000, in place of the 8000 set by the game over.
  EXPECT_EQ(g_screenTimer, 9500);
  EXPECT_EQ(g_playerPos.x, 40.0f) << "the stage restarted";
  EXPECT_EQ(g_playerPos.y, 400.0f);
  // The set-up hook has filled the stage again, so the passes below do not count as another clear
  // and the deadline stays at 9500.
  EXPECT_EQ(g_enemyCount, 5);
  // From the next pass: the clear screen, its text from 2000 ms after the clear.
  HeadlessSetClock(4500);
  HeadlessClearLog();
  Play();
  StageClearScreen();
  EXPECT_TRUE(StringsOf(HeadlessDrawLog()).empty());
  HeadlessSetClock(4501);
  HeadlessClearLog();
  Play();
  StageClearScreen();
  EXPECT_EQ(StringsOf(HeadlessDrawLog()), std::vector<std::string>{kClearTextFirst});
}

}  // namespace
