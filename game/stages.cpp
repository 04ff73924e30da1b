// The four stage set-ups: pictures, wall map, player start, lives and enemies.
#include <cstring>
#include <iterator>

#include "game/game.h"
#include "game/texts.h"

namespace {

// One enemy of a stage's table, alive with full hit points and never fired.
constexpr Enemy StageEnemy(float x, float y, int facingLeft) {
  // The values follow the member order of Enemy, so a change of that order has to be repeated
  // here.
  return Enemy{1, x, y, kEnemyRadius, facingLeft, kEnemyHp, 0};
}

// Table order is test order: CheckHits walks g_enemies from index 0, so a shot that reaches two
// enemies in one frame is spent on the one listed first.
constexpr Enemy kFirstMapEnemies[] = {
    StageEnemy(230, 167, 0), StageEnemy(200, 390, 1), StageEnemy(577, 100, 1),
    StageEnemy(75, 52, 0),   StageEnemy(500, 314, 1),
};

constexpr Enemy kFourthMapEnemies[] = {
    StageEnemy(535, 326, 1), StageEnemy(26, 103, 0),  StageEnemy(38, 242, 0), StageEnemy(36, 354, 0),
    StageEnemy(512, 122, 1), StageEnemy(453, 211, 1), StageEnemy(600, 388, 1),
};

constexpr Enemy kFifthMapEnemies[] = {
    StageEnemy(26, 65, 0),
    StageEnemy(340, 163, 0),
};

// With 42 entries this is the longest table; kMaxEnemies must be at least that, since the copy in
// SetUpStage does not check the count.
constexpr Enemy kSixthMapEnemies[] = {
    StageEnemy(3, 256, 0),   StageEnemy(84, 256, 0),  StageEnemy(3, 154, 0),   StageEnemy(84, 154, 0),
    StageEnemy(635, 64, 1),  StageEnemy(605, 64, 1),  StageEnemy(575, 64, 1),  StageEnemy(545, 64, 1),
    StageEnemy(515, 64, 1),  StageEnemy(485, 64, 1),  StageEnemy(455, 64, 1),  StageEnemy(425, 64, 1),
    StageEnemy(395, 64, 1),  StageEnemy(275, 64, 1),  StageEnemy(245, 64, 1),  StageEnemy(215, 64, 1),
    StageEnemy(185, 64, 1),  StageEnemy(155, 64, 1),  StageEnemy(539, 285, 0), StageEnemy(509, 285, 0),
    StageEnemy(479, 285, 0), StageEnemy(449, 285, 0), StageEnemy(5, 64, 0),    StageEnemy(634, 433, 1),
    StageEnemy(563, 433, 1), StageEnemy(502, 433, 1), StageEnemy(441, 433, 1), StageEnemy(380, 433, 1),
    StageEnemy(317, 433, 1), StageEnemy(265, 433, 1), StageEnemy(634, 347, 1), StageEnemy(563, 347, 1),
    StageEnemy(502, 347, 1), StageEnemy(441, 347, 1), StageEnemy(317, 347, 1), StageEnemy(265, 347, 1),
    StageEnemy(633, 126, 1), StageEnemy(613, 126, 1), StageEnemy(593, 126, 1), StageEnemy(573, 126, 1),
    StageEnemy(553, 126, 1), StageEnemy(380, 347, 1),
};

// The constant data of one stage. lives is the count before any bonus, index picks the clear text,
// and imagesLoaded points to the flag that is 1 while the shared handles belong to this stage.
struct Stage {
  const char* mapFile;
  const char* background;
  const char* wallPicture;
  const char* enemyPicture;
  int lives;
  int index;
  const Enemy* enemies;
  int enemyCount;
  int* imagesLoaded;
};

const Stage kFirstMap = {"media\\firstmap.txt", "media\\back100.png", "media\\wall06.bmp",
                         "media\\enemy10.bmp", 3, 0, kFirstMapEnemies,
                         static_cast<int>(std::size(kFirstMapEnemies)), &g_firstMapImagesLoaded};
// Map number and stage index differ: the fourth map is index 1, so clearing it shows the password
// s.
const Stage kFourthMap = {"media\\fourthmap.txt", "media\\back100.PNG", "media\\wall10.PNG",
                          "media\\enemy10.bmp", 6, 1, kFourthMapEnemies,
                          static_cast<int>(std::size(kFourthMapEnemies)), &g_fourthMapImagesLoaded};
const Stage kFifthMap = {"media\\fifthmap.txt", "media\\back100.PNG", "media\\wall11.PNG",
                         "media\\enemy0705.bmp", 43, 2, kFifthMapEnemies,
                         static_cast<int>(std::size(kFifthMapEnemies)), &g_fifthMapImagesLoaded};
const Stage kSixthMap = {"media\\sixthmap.txt", "media\\back100.PNG", "media\\wall500.PNG",
                         "media\\enemy10.bmp", 5, 3, kSixthMapEnemies,
                         static_cast<int>(std::size(kSixthMapEnemies)), &g_sixthMapImagesLoaded};

int* const kImagesLoadedFlags[] = {&g_firstMapImagesLoaded, &g_fourthMapImagesLoaded,
                                   &g_fifthMapImagesLoaded, &g_sixthMapImagesLoaded};

// Sets a stage up from its beginning. Its pictures are loaded only when the shared
// stage handles do not hold them already; the map is read every time. A failed
// map or picture shows the load-error box and the stage goes on.
void SetUpStage(const Stage& stage) {
  if (*stage.imagesLoaded == 0) {
    g_lifeIcon = LoadGraph("media\\life2.bmp", FALSE);
    g_backgroundImage = LoadGraph(stage.background, FALSE);
    g_wallImage = LoadGraph(stage.wallPicture, FALSE);
    g_enemyImage = LoadGraph(stage.enemyPicture, FALSE);
    // The stages share one set of handles, so at most one flag may be 1. Going from the first map
    // to the fourth replaces the wall picture; were the first map's flag left at 1, a return to it
    // would show the fourth map's walls.
    for (int* flag : kImagesLoadedFlags) *flag = 0;
    *stage.imagesLoaded = 1;
  }

  int map = FileRead_open(stage.mapFile, FALSE);
  int loaded = 0;
  if (map != 0) loaded = LoadWallSegments(map);

  // loaded is still 0 when the file did not open, so map is tested on its own. The life icon is
  // not tested.
  if (map == 0 || loaded == -1 || g_backgroundImage == -1 || g_wallImage == -1 ||
      g_enemyImage == -1)
    MessageBoxA(nullptr, kLoadErrorText, kLoadErrorCaption, MB_OK);

  g_playerPos = kPlayerStart;
  g_playerVel = {0.0f, 0.0f};
  // The title tests its stage keys before the bonus key, so a bonus first granted in the starting
  // frame counts only from the next set-up.
  g_lives = g_livesBonus + stage.lives;
  g_stageIndex = stage.index;
  std::memset(g_playerShots, 0, sizeof(g_playerShots));
  // The copy fills only the first enemyCount slots. After the sixth map's 42 enemies, the fifth
  // map's 2 would otherwise leave 40 old ones behind them.
  std::memset(g_enemies, 0, sizeof(g_enemies));
  std::memcpy(g_enemies, stage.enemies, sizeof(Enemy) * static_cast<size_t>(stage.enemyCount));
  g_enemyCount = stage.enemyCount;
  std::memset(g_enemyShots, 0, sizeof(g_enemyShots));
}

}  // namespace

void SetUpFirstMapStage() { SetUpStage(kFirstMap); }

void SetUpFourthMapStage() { SetUpStage(kFourthMap); }

// The fifth map's stage switches the enemies to rapid fire, on every run.
void SetUpFifthMapStage() {
  // Set on each set-up because the game-over and clear screens put it back to 0.
  g_rapidFireMode = 1;
  SetUpStage(kFifthMap);
}

// Index 3 is the last entry of kClearTexts; a stage with a higher index needs a text there, or its
// clear screen draws none.
void SetUpSixthMapStage() { SetUpStage(kSixthMap); }
