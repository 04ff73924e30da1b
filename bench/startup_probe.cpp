// Start-up of the game to its first title frame, in the headless mode: runs the
// real WinMain on the repository's media and, when the first frame has been
// shown, prints the wall-clock time (CLOCK_REALTIME, ns since the epoch) and the
// time since main() began, then closes. scripts/measure.sh takes the time from
// just before it started the process to the printed moment. Ends with status 1
// when the first frame shown was not the title, and with the program's own
// status when it ended before that frame.
#include <time.h>

#include <cstdint>
#include <cstdio>

#include "game/game.h"
#include "platform/headless.h"

namespace {

int64_t Now(clockid_t clock) {
  timespec t;
  clock_gettime(clock, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

int64_t g_mainStart = 0;
bool g_titleShown = false;

void Hook(int pass, void*) {
  if (pass == 1) {
    // The frame of pass 0, the title, has been shown.
    const bool title = g_gameState == GameState::Title && HeadlessGetCounters().flips == 1;
    std::printf("first-title-frame-realtime-ns %lld\n", static_cast<long long>(Now(CLOCK_REALTIME)));
    std::printf("since-main-ms %.2f\n", static_cast<double>(Now(CLOCK_MONOTONIC) - g_mainStart) / 1e6);
    std::printf("title %s\n", title ? "yes" : "no");
    g_titleShown = title;
    HeadlessRequestClose();
  }
}

}  // namespace

int main() {
  g_mainStart = Now(CLOCK_MONOTONIC);
  HeadlessEnable();
  HeadlessSetFileRoot(VORLITH_SOURCE_DIR);
  HeadlessSetPassHook(Hook, nullptr);
  char cmdLine[] = "";
  const int status = WinMain(nullptr, nullptr, cmdLine, 1);
  if (status != 0) return status;
  return g_titleShown ? 0 : 1;
}
