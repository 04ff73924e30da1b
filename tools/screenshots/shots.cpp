// Screenshots from a recorded playthrough: replays a key file through the
// program's real WinMain in the headless mode and saves chosen frames as PNG.
// The same source is built once against the game and once against the
// prototype; it touches nothing of either but their entry point.
//
//   <program> --keys FILE [--at PASS PNG]... [--on-text TEXT PNG]... [--passes N]
//
// --at saves the frame that pass PASS showed; --on-text saves the first frame that
// drew a text that begins with TEXT (bytes as drawn); --passes plays on without keys (or stops)
// so that the run lasts N passes.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/platform.h"
#include "tools/bot/keyfile.h"

namespace {

struct Shot {
  int pass = -1;      // save the frame of this pass ...
  std::string text;   // ... or the first frame that drew this text
  std::string path;
  bool done = false;
};

bot::Playthrough g_file;
std::vector<Shot> g_shots;
int g_passes = 0;
int g_failures = 0;

void Save(Shot& s, int pass) {
  s.done = true;
  if (HeadlessSaveShownFrame(s.path)) {
    std::printf("pass %d -> %s\n", pass, s.path.c_str());
  } else {
    std::fprintf(stderr, "cannot save %s\n", s.path.c_str());
    ++g_failures;
  }
}

void Hook(int pass, void*) {
  if (pass > 0) {
    const int shown = pass - 1;  // the frame that the last ScreenFlip showed
    for (Shot& s : g_shots) {
      if (s.done) continue;
      if (s.pass == shown) Save(s, shown);
      if (!s.text.empty()) {
        for (const DrawCall& c : HeadlessLastFrameLog())
          if (c.op == DrawOp::String && c.text.compare(0, s.text.size(), s.text) == 0) {
            Save(s, shown);
            break;
          }
      }
    }
  }
  bool open = false;
  for (const Shot& s : g_shots) open = open || !s.done;
  if (pass >= g_passes || !open) {
    HeadlessRequestClose();
    return;
  }
  const uint8_t keys = pass < static_cast<int>(g_file.passes.size()) ? g_file.passes[static_cast<size_t>(pass)] : 0;
  for (int b = 0; b < 8; ++b) HeadlessSetKey(bot::kKeyCodes[b], (keys & (1u << b)) != 0);
}

int Usage() {
  std::fprintf(stderr, "usage: --keys FILE [--at PASS PNG]... [--on-text TEXT PNG]... [--passes N] [--root DIR]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string keys;
  std::string root = VORLITH_SOURCE_DIR;
  int passes = -1;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--keys" && i + 1 < argc) {
      keys = argv[++i];
    } else if (a == "--at" && i + 2 < argc) {
      Shot s;
      s.pass = std::atoi(argv[++i]);
      s.path = argv[++i];
      g_shots.push_back(s);
    } else if (a == "--on-text" && i + 2 < argc) {
      Shot s;
      s.text = argv[++i];
      s.path = argv[++i];
      g_shots.push_back(s);
    } else if (a == "--passes" && i + 1 < argc) {
      passes = std::atoi(argv[++i]);
    } else if (a == "--root" && i + 1 < argc) {
      root = argv[++i];
    } else {
      return Usage();
    }
  }
  if (keys.empty() || g_shots.empty()) return Usage();
  std::string error;
  if (!bot::ReadPlaythroughFile(keys, &g_file, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  g_passes = passes >= 0 ? passes : static_cast<int>(g_file.passes.size());
  HeadlessEnable();
  HeadlessSetFileRoot(root);
  HeadlessSetClock(g_file.startClock);
  HeadlessSetClockStep(g_file.stepMs);
  HeadlessSetPassHook(Hook, nullptr);
  char cmdLine[] = "";
  if (WinMain(nullptr, nullptr, cmdLine, 1) != 0) {
    std::fprintf(stderr, "the program did not end normally\n");
    return 1;
  }
  for (const Shot& s : g_shots)
    if (!s.done) {
      std::fprintf(stderr, "no frame for %s\n", s.path.c_str());
      ++g_failures;
    }
  return g_failures == 0 ? 0 : 1;
}
