// The game's own cost per frame, in the headless mode.
//
//   BM_PlaySixthStageLogic   one Play of the sixth stage (S) with all 42 enemies
//                            alive, all 20 enemy shots, all 5 player shots and all
//                            3 effects in flight, LEFT/RIGHT, Z and X held; the
//                            pictures are handles of nothing, so every drawing
//                            call is only logged and the logic is what is timed.
//   BM_PlaySixthStageFrame   the same frame drawn for real: clear, Play, flip.
//
// For a repeatable count: bench_game --callgrind-frames N runs N such frames of
// logic and nothing else, for
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='Play()' ...
// (scripts/measure.sh sums the instructions of the game's own functions).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/game.h"
#include "platform/headless.h"
#include "tools/bot/sim.h"

namespace {

// The sixth stage just started, then every table filled: enemy shots spread over
// the screen away from the player, player shots between the enemy rows (they hit
// nobody, so every one of them is tested against every enemy in every frame), and
// three effects that last.
struct FullStage {
  bot::Snapshot logic;  // pictures blanked
  bot::Snapshot drawn;  // real pictures
  bool ok = false;
  FullStage() {
    if (!bot::StartUp(VORLITH_SOURCE_DIR, 1000, 16)) return;
    bot::Pass(0);
    bot::Pass(bot::kKeyS);
    bot::Pass(0);
    if (g_gameState != GameState::Playing || g_enemyCount != 42) return;
    for (int i = 0; i < kMaxEnemyShots; ++i) {
      EnemyShot& s = g_enemyShots[i];
      s.active = 1;
      s.x = 120.0f + 24.0f * static_cast<float>(i);
      s.y = 30.0f + 20.0f * static_cast<float>(i % 10);
      s.radius = kEnemyShotRadius;
      s.vx = (i % 2 == 0) ? kEnemyShotSpeed : -kEnemyShotSpeed;
      s.vy = 0.0f;
    }
    for (int i = 0; i < kMaxPlayerShots; ++i) {
      PlayerShot& s = g_playerShots[i];
      s.active = 1;
      s.x = 200.0f + 60.0f * static_cast<float>(i);
      s.y = 200.0f;
      s.vx = kPlayerShotSpeed;
      s.vy = 0.0f;
      s.facingLeft = 0;
    }
    for (int i = 0; i < kMaxEffects; ++i) {
      Effect e = {};
      e.durationMs = 1000000;
      e.x = 300.0f;
      e.y = 300.0f;
      e.frames = g_clashFrames;
      e.frameCount = kClashFrameCount;
      e.fps = kKillEffectFps;
      SpawnEffect(e);
    }
    // Every enemy waits to fire, so the shot table stays as filled above.
    for (int i = 0; i < g_enemyCount; ++i) g_enemies[i].nextShotMs = MaskedAdd(MaskedNow(), 100000);
    bot::Take(&drawn);
    bot::BlankPictures();
    bot::Take(&logic);
    ok = true;
  }
};

const FullStage& Stage() {
  static const FullStage stage;
  return stage;
}

void HoldPlayKeys() {
  HeadlessSetKey(KEY_INPUT_RIGHT, true);
  HeadlessSetKey(KEY_INPUT_Z, true);
  HeadlessSetKey(KEY_INPUT_X, true);
}

void BM_PlaySixthStageLogic(benchmark::State& state) {
  const FullStage& stage = Stage();
  if (!stage.ok) {
    state.SkipWithError("the sixth stage did not start");
    return;
  }
  HoldPlayKeys();
  for (auto _ : state) {
    bot::Restore(stage.logic);
    Play();
    HeadlessClearLog();
  }
}
BENCHMARK(BM_PlaySixthStageLogic);

void BM_PlaySixthStageFrame(benchmark::State& state) {
  const FullStage& stage = Stage();
  if (!stage.ok) {
    state.SkipWithError("the sixth stage did not start");
    return;
  }
  HoldPlayKeys();
  for (auto _ : state) {
    bot::Restore(stage.drawn);
    ClearDrawScreen();
    Play();
    ScreenFlip();
  }
}
BENCHMARK(BM_PlaySixthStageFrame);

// N frames of logic and nothing else (for callgrind).
int CallgrindFrames(int frames) {
  const FullStage& stage = Stage();
  if (!stage.ok) {
    std::fprintf(stderr, "the sixth stage did not start\n");
    return 1;
  }
  HoldPlayKeys();
  int enemies = 0, enemyShots = 0, playerShots = 0;
  for (int i = 0; i < frames; ++i) {
    bot::Restore(stage.logic);
    Play();
    HeadlessClearLog();
  }
  for (int i = 0; i < g_enemyCount; ++i) enemies += g_enemies[i].alive;
  for (const EnemyShot& s : g_enemyShots) enemyShots += s.active;
  for (const PlayerShot& s : g_playerShots) playerShots += s.active;
  std::printf("%d frames of Play; after the last: %d enemies alive, %d enemy shots, %d player shots\n",
              frames, enemies, enemyShots, playerShots);
  return 0;
}

}  // namespace

// The platform that the stage's start-up brought up is ended before the program
// ends, as the game's own loop ends it (its pictures are released there).
int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--callgrind-frames=", 19) == 0) {
      const int status = CallgrindFrames(std::atoi(argv[i] + 19));
      DxLib_End();
      return status;
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  DxLib_End();
  return 0;
}
