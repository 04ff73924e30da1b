// The four stage set-ups.
#include <string>

#include "tests/game/support.h"
#include "game/texts.h"

namespace {

class Stages : public GameFixture {};

// What one stage must look like right after its set-up; lives are given without the bonus, which
// the test adds.
struct StageRow {
  void (*setUp)();
  int lives, index, enemies, walls;  // walls: the fixture map's segment count
  std::vector<std::string> pictures;
};

// The row number doubles as the expected stage index and as the index into Flags, so both lists
// must keep the same order.
const StageRow kRows[] = {
    {SetUpFirstMapStage, 3, 0, 5, 1,
     {"media\\life2.bmp", "media\\back100.png", "media\\wall06.bmp", "media\\enemy10.bmp"}},
    {SetUpFourthMapStage, 6, 1, 7, 2,
     {"media\\life2.bmp", "media\\back100.PNG", "media\\wall10.PNG", "media\\enemy10.bmp"}},
    {SetUpFifthMapStage, 43, 2, 2, 3,
     {"media\\life2.bmp", "media\\back100.PNG", "media\\wall11.PNG", "media\\enemy0705.bmp"}},
    {SetUpSixthMapStage, 5, 3, 42, 4,
     {"media\\life2.bmp", "media\\back100.PNG", "media\\wall500.PNG", "media\\enemy10.bmp"}},
};

int* Flags(int i) {
  int* flags[] = {&g_firstMapImagesLoaded, &g_fourthMapImagesLoaded, &g_fifthMapImagesLoaded,
                  &g_sixthMapImagesLoaded};
  return flags[i];
}

TEST_F(Stages, EachSetUpStartsItsStageWithAndWithoutTheBonus) {
  for (int bonus : {0, 65}) {
    for (int r = 0; r < 4; ++r) {
      const StageRow& row = kRows[r];
      SCOPED_TRACE("stage " + std::to_string(r) + " bonus " + std::to_string(bonus));
      // Leftovers of a stage in progress.
      g_livesBonus = bonus;
      g_playerPos = {300.0f, 100.0f};
      g_playerVel = {50.0f, -20.0f};
      g_playerShots[4].active = 1;
      g_enemyShots[19].active = 1;
      // Slot 99 lies beyond the largest table of 42 enemies, so a set-up that merely filled its
      // own entries would leave this one alive and fail the loop below.
      g_enemies[99].alive = 1;
      g_enemyCount = 100;
      size_t loadsBefore = HeadlessLoadLog().size();

      row.setUp();

      EXPECT_EQ(g_lives, row.lives + bonus);
      EXPECT_EQ(g_stageIndex, row.index);
      EXPECT_EQ(g_playerPos.x, 40.0f);
      EXPECT_EQ(g_playerPos.y, 400.0f);
      EXPECT_EQ(g_playerVel.x, 0.0f);
      EXPECT_EQ(g_playerVel.y, 0.0f);
      EXPECT_EQ(g_wallCount, row.walls);
      EXPECT_EQ(g_enemyCount, row.enemies);
      for (const PlayerShot& s : g_playerShots) EXPECT_EQ(s.active, 0);
      for (const EnemyShot& s : g_enemyShots) EXPECT_EQ(s.active, 0);
      // Entries past the count must be blank too: for the fourth map 0 to 6 are live and those
      // from 7 on are zero.
      for (int i = 0; i < kMaxEnemies; ++i) {
        const Enemy& e = g_enemies[i];
        if (i < row.enemies) {
          EXPECT_EQ(e.alive, 1);
          EXPECT_EQ(e.hp, 12);
          EXPECT_EQ(e.radius, 19.0f);
          EXPECT_EQ(e.nextShotMs, 0);
        } else {
          EXPECT_EQ(e.alive, 0) << i;
          EXPECT_EQ(e.x, 0.0f) << i;
          EXPECT_EQ(e.hp, 0) << i;
        }
      }
      // Pictures change with the stage: four loads, in order, by these names.
      if (bonus == 0 && r > 0) {
        // The first row is left out because the fixture has already loaded its pictures, so its
        // set-up adds nothing in this round. The two iterators come from separate calls and must
        // point into one log.
        std::vector<std::string> loads(HeadlessLoadLog().begin() + static_cast<long>(loadsBefore),
                                       HeadlessLoadLog().end());
        EXPECT_EQ(loads, row.pictures);
      }
      // Exactly one flag may be up. Another stage's flag left standing would make a later return
      // to that stage skip its loads and keep the wrong pictures.
      for (int f = 0; f < 4; ++f) EXPECT_EQ(*Flags(f), f == r ? 1 : 0);
      EXPECT_TRUE(HeadlessMessageBoxes().empty());
    }
  }
}

TEST_F(Stages, EnemyTablesHoldTheirPlaces) {
  struct Spot {
    void (*setUp)();
    int entry;
    float x, y;
    int facingLeft;
  };
  // Each stage is checked at its first and last entry, such as 0 and 4 of the first map's five, so
  // that an entry lost or added shows up as a shifted last one.
  const Spot spots[] = {
      {SetUpFirstMapStage, 0, 230, 167, 0},   {SetUpFirstMapStage, 4, 500, 314, 1},
      {SetUpFourthMapStage, 0, 535, 326, 1},  {SetUpFourthMapStage, 6, 600, 388, 1},
      {SetUpFifthMapStage, 0, 26, 65, 0},     {SetUpFifthMapStage, 1, 340, 163, 0},
      {SetUpSixthMapStage, 0, 3, 256, 0},     {SetUpSixthMapStage, 17, 155, 64, 1},
      {SetUpSixthMapStage, 18, 539, 285, 0},  {SetUpSixthMapStage, 22, 5, 64, 0},
      {SetUpSixthMapStage, 29, 265, 433, 1},  {SetUpSixthMapStage, 34, 317, 347, 1},
      {SetUpSixthMapStage, 40, 553, 126, 1},  {SetUpSixthMapStage, 41, 380, 347, 1},
  };
  for (const Spot& s : spots) {
    s.setUp();
    const Enemy& e = g_enemies[s.entry];
    EXPECT_EQ(e.x, s.x) << "entry " << s.entry;
    EXPECT_EQ(e.y, s.y) << "entry " << s.entry;
    EXPECT_EQ(e.facingLeft, s.facingLeft) << "entry " << s.entry;
  }
}

TEST_F(Stages, PicturesAreLoadedOnlyWhenTheStageChanges) {
  // Start-up left the first map's pictures in the handles.
  size_t n = HeadlessLoadLog().size();
  int opens = HeadlessGetCounters().fileOpens;
  SetUpFirstMapStage();
  EXPECT_EQ(HeadlessLoadLog().size(), n) << "same stage: no picture";
  EXPECT_EQ(HeadlessGetCounters().fileOpens, opens + 1) << "the map is read every time";
  // Each change of stage costs four loads, even back to a stage seen before, because the handles
  // hold one stage's pictures at a time.
  SetUpSixthMapStage();
  EXPECT_EQ(HeadlessLoadLog().size(), n + 4);
  SetUpFirstMapStage();
  EXPECT_EQ(HeadlessLoadLog().size(), n + 8);
  SetUpSixthMapStage();
  EXPECT_EQ(HeadlessLoadLog().size(), n + 12);
  EXPECT_EQ(HeadlessGraphPath(g_wallImage).find("wall500.PNG") != std::string::npos, true)
      << HeadlessGraphPath(g_wallImage);
  SetUpSixthMapStage();
  EXPECT_EQ(HeadlessLoadLog().size(), n + 12);
}

TEST_F(Stages, RapidFireIsSwitchedOnByTheFifthMapAlone) {
  SetUpFifthMapStage();
  EXPECT_EQ(g_rapidFireMode, 1);
  // Cleared by hand to show that the mode is set on each run and not just together with the
  // picture loads.
  g_rapidFireMode = 0;
  SetUpFifthMapStage();  // pictures already loaded
  EXPECT_EQ(g_rapidFireMode, 1);
  for (void (*setUp)() : {SetUpFirstMapStage, SetUpFourthMapStage, SetUpSixthMapStage}) {
    setUp();
    EXPECT_EQ(g_rapidFireMode, 1) << "the others leave it as they find it";
  }
}

TEST_F(Stages, ASetUpLeavesTheCarriedOverStateAlone) {
  g_playerJumping = 1;
  g_playerFacingLeft = 1;
  // The latches mark a key as already down. Clearing them would turn a key still held from the
  // title into a new press.
  g_jumpKeyHeld = 1;
  g_fireKeyHeld = 1;
  g_secondStageKeyHeld = 1;
  g_gameState = GameState::StageCleared;
  g_screenTimer = 4321;
  g_effects[1].active = 1;
  g_ghostPos = {7.0f, 8.0f};
  SetUpFourthMapStage();
  EXPECT_EQ(g_playerJumping, 1);
  EXPECT_EQ(g_playerFacingLeft, 1);
  EXPECT_EQ(g_jumpKeyHeld, 1);
  EXPECT_EQ(g_fireKeyHeld, 1);
  EXPECT_EQ(g_secondStageKeyHeld, 1);
  EXPECT_EQ(g_gameState, GameState::StageCleared);
  EXPECT_EQ(g_screenTimer, 4321);
  EXPECT_EQ(g_effects[1].active, 1);
  EXPECT_EQ(g_ghostPos.x, 7.0f);
}

// Does not use GameFixture, which would build a complete media folder and load from it before a
// test could name the file to leave out.
class StageFailures : public ::testing::Test {
 protected:
  // Each test calls this first, since TearDown ends the platform and removes the folder made here.
  // LoadAssets is not run, so the first set-up has to load its own pictures.
  void Start(const std::vector<std::string>& omit) {
    ResetGameGlobals();
    root_ = MakeMediaFixture(omit);
    HeadlessEnable();
    HeadlessSetFileRoot(root_);
    ASSERT_NE(DxLib_Init(), -1);
  }
  void TearDown() override {
    DxLib_End();
    RemoveFixture(root_);
  }
  std::string root_;
};

void ExpectLoadErrorBoxes(size_t count) {
  const std::vector<MessageBoxRecord>& boxes = HeadlessMessageBoxes();
  ASSERT_EQ(boxes.size(), count);
  for (const MessageBoxRecord& b : boxes) {
    EXPECT_EQ(b.caption, std::string(kLoadErrorCaption));
    EXPECT_EQ(b.text, std::string(kLoadErrorText));
    EXPECT_EQ(b.type, MB_OK);
    EXPECT_FALSE(b.hadOwner);
  }
}

TEST_F(StageFailures, AMissingEnemyPictureShowsTheBoxOnEveryRun) {
  Start({"enemy0705.bmp"});
  SetUpFifthMapStage();
  ExpectLoadErrorBoxes(1);
  EXPECT_EQ(g_enemyImage, -1);
  // The flag goes up although a load failed, so the second run skips loading; the box comes back
  // because the handle is still -1.
  EXPECT_EQ(g_fifthMapImagesLoaded, 1);
  EXPECT_EQ(g_enemyCount, 2) << "the stage goes on";
  size_t loads = HeadlessLoadLog().size();
  SetUpFifthMapStage();
  ExpectLoadErrorBoxes(2);
  EXPECT_EQ(HeadlessLoadLog().size(), loads) << "not loaded again";
}

TEST_F(StageFailures, AMissingMapKeepsTheWallsOfTheMapBefore) {
  Start({"sixthmap.txt"});
  // Leaves three walls behind. The sixth map would bring four, so a count of 3 afterwards shows
  // that the old table was kept.
  SetUpFifthMapStage();
  EXPECT_EQ(g_wallCount, 3);
  SetUpSixthMapStage();
  ExpectLoadErrorBoxes(1);
  EXPECT_EQ(g_wallCount, 3);
  EXPECT_EQ(g_stageIndex, 3);
  EXPECT_EQ(g_enemyCount, 42);
}

TEST_F(StageFailures, AMissingLifeIconShowsNoBox) {
  Start({"life2.bmp"});
  SetUpFirstMapStage();
  EXPECT_EQ(g_lifeIcon, -1);
  ExpectLoadErrorBoxes(0);
}

}  // namespace
