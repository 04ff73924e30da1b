// The bot's snapshot holds the whole game state: restoring one puts back every
// global of the game (each one that the game's list names, so a new global is
// covered as soon as it is listed) and the clock, and play from a restored state
// goes on exactly as it did from the state that was taken.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/headless.h"
#include "tools/bot/sim.h"

namespace {

// The bytes of one global, by name.
struct GlobalBytes {
  const char* name;
  std::string bytes;
};

std::vector<GlobalBytes> AllGlobals() {
  std::vector<GlobalBytes> out;
#define VORLITH_READ_GLOBAL(type, name, extent, initial) \
  out.push_back({#name, std::string(reinterpret_cast<const char*>(&name), sizeof(name))});
  GAME_GLOBALS(VORLITH_READ_GLOBAL)
#undef VORLITH_READ_GLOBAL
  return out;
}

// Every global overwritten with a byte pattern that no real state holds.
void SpoilAllGlobals() {
#define VORLITH_SPOIL_GLOBAL(type, name, extent, initial) std::memset(static_cast<void*>(&name), 0x5a, sizeof(name));
  GAME_GLOBALS(VORLITH_SPOIL_GLOBAL)
#undef VORLITH_SPOIL_GLOBAL
}

// The names of the globals whose bytes differ from the ones recorded.
std::vector<std::string> Changed(const std::vector<GlobalBytes>& recorded) {
  std::vector<GlobalBytes> now = AllGlobals();
  std::vector<std::string> names;
  for (size_t i = 0; i < now.size(); ++i)
    if (now[i].bytes != recorded[i].bytes) names.push_back(now[i].name);
  return names;
}

std::string Join(const std::vector<std::string>& names) {
  std::string s;
  for (const std::string& n : names) s += n + " ";
  return s;
}

// The first stage after some play with the fire and jump keys held, so that the
// key latches, the shots and the player's motion are all set. The game starts up
// once per process; each test begins from this snapshot.
const bot::Snapshot& InTheFirstStage() {
  static bot::Snapshot snapshot;
  static const bool taken = [] {
    if (!bot::StartUp(VORLITH_SOURCE_DIR, 1000, 16)) return false;
    bot::Pass(0);
    bot::Pass(bot::kKeyZ);
    for (int i = 0; i < 20; ++i) bot::Pass(bot::kKeyRight | bot::kKeyX | bot::kKeyZ);
    bot::Take(&snapshot);
    return true;
  }();
  EXPECT_TRUE(taken) << "the game did not start up";
  return snapshot;
}

// The platform that the first test started is shut down when all tests are done.
class PlatformShutDown : public ::testing::Environment {
 public:
  void TearDown() override { DxLib_End(); }
};
::testing::Environment* const g_platformShutDown = ::testing::AddGlobalTestEnvironment(new PlatformShutDown);

TEST(Snapshot, RestorePutsBackEveryGlobalAndTheClock) {
  bot::Restore(InTheFirstStage());
  bot::Pass(bot::kKeyX);
  ASSERT_EQ(g_gameState, GameState::Playing);
  ASSERT_EQ(g_fireKeyHeld, 1);
  const std::vector<GlobalBytes> taken = AllGlobals();
  const int32_t clock = HeadlessClock();

  // A snapshot that starts out as garbage: a global that Take leaves out comes
  // back as garbage too.
  static bot::Snapshot snapshot;
  std::memset(static_cast<void*>(&snapshot), 0xa5, sizeof(snapshot));
  bot::Take(&snapshot);
  EXPECT_TRUE(Changed(taken).empty()) << "taking a snapshot changed: " << Join(Changed(taken));

  SpoilAllGlobals();
  HeadlessSetClock(clock + 12345);
  bot::Restore(snapshot);
  EXPECT_TRUE(Changed(taken).empty()) << "not restored: " << Join(Changed(taken));
  EXPECT_EQ(HeadlessClock(), clock);
}

TEST(Snapshot, PlayFromARestoredStateRepeatsPlayFromTheTakenOne) {
  const bot::Snapshot& snapshot = InTheFirstStage();
  bot::Restore(snapshot);

  // Walking back and firing, then jumping: the same keys from the same state.
  const auto play = [] {
    for (int i = 0; i < 60; ++i) bot::Pass(static_cast<uint8_t>(i < 30 ? bot::kKeyLeft | bot::kKeyX : bot::kKeyZ));
    return AllGlobals();
  };
  const std::vector<GlobalBytes> first = play();
  const int32_t firstClock = HeadlessClock();
  bot::Restore(snapshot);
  ASSERT_NE(Changed(first), std::vector<std::string>{}) << "the keys changed nothing";
  play();
  EXPECT_TRUE(Changed(first).empty()) << "play went another way in: " << Join(Changed(first));
  EXPECT_EQ(HeadlessClock(), firstClock);
}

}  // namespace
