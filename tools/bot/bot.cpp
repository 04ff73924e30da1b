// A small bot that plays one stage of the game through its real frames in the
// headless mode and records the keys of every pass.
//
// It plays in turns. Each turn it searches the floors from where the player
// stands (Dijkstra over resting places, each step a walk or a jump played out
// frame by frame from a snapshot of the whole game), takes the first few resting
// places level with a live enemy as firing spots, plays a short beam search of
// firing (taps of X, hops, waits) from each, and keeps the spot whose walk and
// firing cost the least time and the fewest lives. The cost of a life is large,
// so the search walks around enemies and their lines of fire where it can.
//
//   vorlith_bot --stage Z|Q|D|S [--bonus] [--life-cost FRAMES] [--resume FILE] --out FILE [--root DIR]
//
// --bonus holds A on the title before the stage key (65 more lives); --life-cost
// is how many frames of play one life is worth to the search (400). A run that
// gets stuck writes its passes to FILE.stuck; --resume plays them again first.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <queue>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/headless.h"
#include "tools/bot/keyfile.h"
#include "tools/bot/sim.h"

namespace {

using bot::Snapshot;
using Keys = std::vector<uint8_t>;

constexpr int kStepMs = 16;
constexpr int kStartClock = 0;
double g_lifeCost = 400.0;  // frames that one life is worth (--life-cost)
constexpr int kSettleLimit = 150;    // frames to come to rest after a move
constexpr int kCandidates = 6;       // firing spots tried per turn
constexpr int kBeamWidth = 10;
constexpr int kFireStepFrames = 4;
constexpr int kFireStepLimit = 200;  // 800 frames of firing at most

// The lives left when the last enemy fell: the stage's set-up, which the frame of
// the clear calls, is watched through this wrapper.
void (*g_realSetUp)() = nullptr;
int g_livesAtSetUp = -1;
int g_setUpCalls = 0;
void WatchedSetUp() {
  g_livesAtSetUp = g_lives;
  ++g_setUpCalls;
  g_realSetUp();
}

struct Outcome {
  bool alive = false;    // still playing (not game over, not cleared)
  bool cleared = false;  // the stage was cleared
  int frames = 0;
};

// Plays keys from the current state; stops at a game over or a clear.
Outcome PlayKeys(const Keys& keys) {
  Outcome o;
  for (uint8_t k : keys) {
    bot::Pass(k);
    ++o.frames;
    if (g_gameState == GameState::StageCleared) {
      o.cleared = true;
      return o;
    }
    if (g_gameState != GameState::Playing) return o;
  }
  o.alive = true;
  return o;
}

// Passes without keys until the player rests on a floor; the keys go onto out.
// False when it does not come to rest (falls out, dies) in time.
bool Settle(Keys* out, bool* cleared) {
  for (int i = 0; i < kSettleLimit; ++i) {
    if (g_gameState == GameState::StageCleared) {
      *cleared = true;
      return true;
    }
    if (g_gameState != GameState::Playing) return false;
    if (i > 0 && bot::AtRestOnFloor()) return true;
    bot::Pass(0);
    out->push_back(0);
  }
  if (g_gameState == GameState::StageCleared) *cleared = true;
  return *cleared || (g_gameState == GameState::Playing && bot::AtRestOnFloor());
}

// The moves from a resting place: walks of a few lengths, and jumps with Z held
// for a few frames, straight up or with a walking start, the direction held in
// the air or let go.
std::vector<Keys> Moves() {
  std::vector<Keys> moves;
  for (uint8_t d : {bot::kKeyLeft, bot::kKeyRight}) {
    for (int n : {3, 8, 20, 45}) moves.push_back(Keys(static_cast<size_t>(n), d));
  }
  for (uint8_t d : {uint8_t(0), uint8_t(bot::kKeyLeft), uint8_t(bot::kKeyRight)}) {
    for (int z : {1, 2, 3, 6}) {
      for (int air : {0, 60}) {
        if (d == 0 && air != 0) continue;
        Keys k(static_cast<size_t>(z), static_cast<uint8_t>(d | bot::kKeyZ));
        k.insert(k.end(), static_cast<size_t>(air), d);
        moves.push_back(k);
      }
    }
  }
  return moves;
}

struct Node {
  Snapshot snap;
  Keys path;
  double cost = 0.0;
};

struct Turn {
  Snapshot snap;
  Keys keys;
  double cost = 1e18;
  bool cleared = false;
};

// Whether an enemy can be hit from where the player stands: level with it
// (a shot starts at the player's centre and hits a body less than 19 px above or
// below it) and not touching it; or, when relaxed, above it within the reach of
// a jump, to be hit by a shot fired in the air.
int TargetAt(float px, float py, bool relaxed) {
  int best = -1;
  float bestDx = 1e9f;
  for (int i = 0; i < g_enemyCount; ++i) {
    const Enemy& e = g_enemies[i];
    if (e.alive != 1) continue;
    const float dy = std::fabs(e.y - py);
    const float dx = std::fabs(e.x - px);
    const bool level = dy < 16.0f || (relaxed && e.y < py && e.y > py - 230.0f);
    if (level && dx >= 44.0f && dx < 620.0f && dx < bestDx) {
      best = i;
      bestDx = dx;
    }
  }
  return best;
}

uint64_t Hash(const Snapshot& s, int target) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&](const void* p, size_t n) {
    const unsigned char* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  };
  mix(&s.g_playerPos, sizeof(s.g_playerPos));
  mix(&s.g_playerVel, sizeof(s.g_playerVel));
  mix(&s.g_lives, sizeof(s.g_lives));
  mix(&s.g_enemies[target].hp, sizeof(int));
  for (const PlayerShot& p : s.g_playerShots) mix(&p.active, sizeof(int));
  return h;
}

// Firing at one enemy from a resting place: a beam search over steps of four
// passes. Fills *turn with the keys until the target falls and the player rests.
bool Fire(const Snapshot& start, int target, int startLives, Turn* turn) {
  bot::Restore(start);
  const uint8_t toward = g_enemies[target].x > g_playerPos.x ? bot::kKeyRight : bot::kKeyLeft;
  const uint8_t away = toward == bot::kKeyRight ? bot::kKeyLeft : bot::kKeyRight;
  const uint8_t X = bot::kKeyX, Z = bot::kKeyZ;
  const std::vector<Keys> steps = {
      {X, 0, X, 0},
      {0, 0, 0, 0},
      {Z, 0, X, 0},
      {Z, Z, 0, 0},
      {static_cast<uint8_t>(Z | X), 0, X, 0},
      {toward, 0, X, 0},
      {away, away, 0, 0},
      {toward, toward, 0, 0},
  };
  struct Beam {
    Snapshot snap;
    Keys keys;
    double score;
  };
  std::vector<Beam> beam;
  {
    Beam b;
    // Face the target first (one pass of its direction).
    Keys face = {toward, 0};
    Outcome o = PlayKeys(face);
    if (!o.alive) return false;
    bot::Take(&b.snap);
    b.keys = face;
    b.score = 0;
    beam.push_back(b);
  }
  // First the plain way: stand and tap X until the target falls.
  {
    bot::Restore(beam[0].snap);
    Keys k = beam[0].keys;
    bool cleared = false;
    bool fell = false;
    for (int i = 0; i < kFireStepLimit * kFireStepFrames / 2; ++i) {
      Outcome o = PlayKeys({X, 0});
      k.insert(k.end(), {X, 0});
      k.resize(k.size() - (2 - static_cast<size_t>(o.frames)));
      if (o.cleared) {
        cleared = fell = true;
        break;
      }
      if (!o.alive) break;
      if (g_enemies[target].alive != 1) {
        fell = Settle(&k, &cleared);
        break;
      }
    }
    if (fell && (cleared || g_lives > 0)) {
      const int lost = startLives - (cleared ? g_livesAtSetUp : g_lives);
      turn->cost = static_cast<double>(k.size()) + g_lifeCost * lost;
      turn->keys = k;
      turn->cleared = cleared;
      bot::Take(&turn->snap);
    }
  }
  for (int step = 0; step < kFireStepLimit && !beam.empty(); ++step) {
    std::vector<Beam> next;
    std::set<uint64_t> seen;
    for (const Beam& b : beam) {
      for (const Keys& s : steps) {
        bot::Restore(b.snap);
        Outcome o = PlayKeys(s);
        Beam n;
        n.keys = b.keys;
        n.keys.insert(n.keys.end(), s.begin(), s.begin() + o.frames);
        if (o.cleared || (o.alive && g_enemies[target].alive != 1)) {
          // The target fell: rest, then score the whole turn.
          bool cleared = o.cleared;
          if (!cleared && !Settle(&n.keys, &cleared)) continue;
          const int lost = startLives - (cleared ? g_livesAtSetUp : g_lives);
          if (!cleared && g_lives <= 0) continue;
          const double cost = static_cast<double>(n.keys.size()) + g_lifeCost * lost;
          if (cost < turn->cost) {
            turn->cost = cost;
            turn->keys = n.keys;
            turn->cleared = cleared;
            bot::Take(&turn->snap);
          }
          continue;
        }
        if (!o.alive) continue;
        bot::Take(&n.snap);
        const uint64_t h = Hash(n.snap, target);
        if (!seen.insert(h).second) continue;
        const int lost = startLives - g_lives;
        n.score = 100.0 * g_enemies[target].hp + g_lifeCost * lost + 2.0 * bot::LiveEnemyHp() +
                  0.5 * std::fabs(g_playerPos.y - g_enemies[target].y);
        next.push_back(n);
      }
    }
    if (turn->cost < 1e17) {
      // Stop once no beam entry can still do better than the best found.
      double bestOpen = 1e18;
      for (const Beam& b : next) bestOpen = std::min(bestOpen, static_cast<double>(b.keys.size()));
      if (bestOpen >= turn->cost) break;
    }
    std::sort(next.begin(), next.end(), [](const Beam& a, const Beam& b) { return a.score < b.score; });
    if (std::getenv("BOT_DEBUG") != nullptr && step % 20 == 0 && !next.empty()) {
      bot::Restore(next[0].snap);
      std::fprintf(stderr, "    fire step %d: %zu open, best %.0f, target hp %d, lives %d, at (%.1f, %.1f)\n", step,
                   next.size(), next[0].score, g_enemies[target].hp, g_lives, g_playerPos.x, g_playerPos.y);
    }
    if (next.size() > static_cast<size_t>(kBeamWidth)) next.resize(kBeamWidth);
    beam.swap(next);
  }
  return turn->cost < 1e17;
}

// One turn: from the current state to the fall of some enemy.
bool PlayTurn(const Snapshot& start, bool relaxed, Turn* best) {
  const std::vector<Keys> moves = Moves();
  bot::Restore(start);
  const int startLives = g_lives;
  std::vector<Node> nodes;
  nodes.push_back({start, {}, 0.0});
  using Entry = std::pair<double, size_t>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
  open.push({0.0, 0});
  std::map<std::pair<int, int>, double> bestAt;
  int candidates = 0;
  int expanded = 0;
  while (!open.empty() && candidates < kCandidates && expanded < 4000) {
    auto [cost, index] = open.top();
    open.pop();
    const Snapshot snap = nodes[index].snap;
    const Keys path = nodes[index].path;
    bot::Restore(snap);
    const std::pair<int, int> cell = {static_cast<int>(std::floor(g_playerPos.x / 6.0f)),
                                      static_cast<int>(std::floor(g_playerPos.y / 8.0f))};
    auto it = bestAt.find(cell);
    if (it != bestAt.end() && it->second < cost) continue;
    ++expanded;
    const int target = TargetAt(g_playerPos.x, g_playerPos.y, relaxed);
    if (target >= 0) {
      ++candidates;
      Turn t;
      if (Fire(snap, target, startLives, &t)) {
        Keys all = path;
        all.insert(all.end(), t.keys.begin(), t.keys.end());
        const double total = cost + t.cost;
        if (total < best->cost) {
          best->cost = total;
          best->keys = all;
          best->snap = t.snap;
          best->cleared = t.cleared;
        }
      }
      bot::Restore(snap);
    }
    if (best->cost < 1e17 && cost > best->cost) break;
    for (const Keys& m : moves) {
      bot::Restore(snap);
      Outcome o = PlayKeys(m);
      Keys p = path;
      p.insert(p.end(), m.begin(), m.begin() + o.frames);
      bool cleared = o.cleared;
      if (!cleared) {
        if (!o.alive) continue;
        if (!Settle(&p, &cleared)) continue;
      }
      const int lives = cleared ? g_livesAtSetUp : g_lives;
      if (!cleared && lives <= 0) continue;
      const double c = static_cast<double>(p.size()) + g_lifeCost * (startLives - lives);
      if (cleared) {
        if (c < best->cost) {
          best->cost = c;
          best->keys = p;
          best->cleared = true;
          bot::Take(&best->snap);
        }
        continue;
      }
      const std::pair<int, int> to = {static_cast<int>(std::floor(g_playerPos.x / 6.0f)),
                                      static_cast<int>(std::floor(g_playerPos.y / 8.0f))};
      auto at = bestAt.find(to);
      if (at != bestAt.end() && at->second <= c) continue;
      bestAt[to] = c;
      Node n;
      bot::Take(&n.snap);
      n.path = std::move(p);
      n.cost = c;
      nodes.push_back(std::move(n));
      open.push({c, nodes.size() - 1});
    }
  }
  std::fprintf(stderr, "  turn: %d places searched, %d firing spots, best cost %.0f\n", expanded,
               candidates, best->cost);
  return best->cost < 1e17;
}

// The number of the last pass played: passes count from 0, as the key file's
// clear-pass does, so the turns' lines and the closing line give one count.
size_t LastPass(const Keys& keys) { return keys.size() - 1; }

uint8_t StageKey(char stage) {
  switch (stage) {
    case 'Z':
      return bot::kKeyZ;
    case 'Q':
      return bot::kKeyQ;
    case 'D':
      return bot::kKeyD;
    case 'S':
      return bot::kKeyS;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  char stage = 0;
  bool bonus = false;
  std::string out;
  std::string resume;
  std::string root = VORLITH_SOURCE_DIR;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--stage" && i + 1 < argc) {
      stage = argv[++i][0];
    } else if (a == "--bonus") {
      bonus = true;
    } else if (a == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (a == "--life-cost" && i + 1 < argc) {
      g_lifeCost = std::atof(argv[++i]);
    } else if (a == "--resume" && i + 1 < argc) {
      resume = argv[++i];
    } else if (a == "--root" && i + 1 < argc) {
      root = argv[++i];
    } else {
      std::fprintf(stderr, "usage: vorlith_bot --stage Z|Q|D|S [--bonus] [--life-cost FRAMES] [--resume FILE] --out FILE [--root DIR]\n");
      return 2;
    }
  }
  const uint8_t stageKey = StageKey(stage);
  if (stageKey == 0 || out.empty()) {
    std::fprintf(stderr, "usage: vorlith_bot --stage Z|Q|D|S [--bonus] [--life-cost FRAMES] [--resume FILE] --out FILE [--root DIR]\n");
    return 2;
  }
  if (!bot::StartUp(root, kStartClock, kStepMs)) {
    std::fprintf(stderr, "start-up failed\n");
    return 1;
  }

  // The title: a pass without keys, A held for one pass when asked, the stage key
  // for one pass, then a pass without keys in play.
  Keys keys = {0};
  if (bonus) keys.push_back(bot::kKeyA);
  keys.push_back(stageKey);
  keys.push_back(0);
  for (uint8_t k : keys) bot::Pass(k);
  if (g_gameState != GameState::Playing) {
    std::fprintf(stderr, "the stage did not start\n");
    return 1;
  }
  g_realSetUp = g_stageHooks.setUp;
  g_stageHooks.setUp = WatchedSetUp;
  bot::BlankPictures();
  bot::SetFastPasses(true);
  std::fprintf(stderr, "stage %c: %d lives, %d enemies\n", stage, g_lives, bot::LiveEnemies());

  if (!resume.empty()) {
    // Go on from the passes of an earlier run (as written when it got stuck).
    bot::Playthrough earlier;
    std::string error;
    if (!bot::ReadPlaythroughFile(resume, &earlier, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    for (size_t i = keys.size(); i < earlier.passes.size(); ++i) {
      bot::Pass(earlier.passes[i]);
      keys.push_back(earlier.passes[i]);
    }
    std::fprintf(stderr, "resumed after pass %zu: %d enemies left, %d lives\n", LastPass(keys),
                 bot::LiveEnemies(), g_lives);
  }

  Snapshot now;
  bot::Take(&now);
  bool cleared = false;
  while (!cleared) {
    Turn t;
    if (!PlayTurn(now, false, &t) && !PlayTurn(now, true, &t)) {
      bot::Restore(now);
      std::fprintf(stderr, "stuck with %d enemies left, %d lives, at (%.1f, %.1f)\n", bot::LiveEnemies(),
                   g_lives, g_playerPos.x, g_playerPos.y);
      for (int i = 0; i < g_enemyCount; ++i)
        if (g_enemies[i].alive == 1)
          std::fprintf(stderr, "  enemy %d at (%.0f, %.0f) hp %d\n", i, g_enemies[i].x, g_enemies[i].y,
                       g_enemies[i].hp);
      bot::Playthrough partial;
      partial.comments.push_back("passes of a run that got stuck (vorlith_bot --resume takes it)");
      partial.stage = stage;
      partial.passes = keys;
      bot::WritePlaythroughFile(out + ".stuck", partial);
      return 1;
    }
    keys.insert(keys.end(), t.keys.begin(), t.keys.end());
    now = t.snap;
    cleared = t.cleared;
    bot::Restore(now);
    // After the clear the stage has started again behind the clear screen, so its
    // enemies are all back: the lives are those left when the last enemy fell.
    if (cleared)
      std::fprintf(stderr, "pass %zu: stage cleared, %d lives left\n", LastPass(keys), g_livesAtSetUp);
    else
      std::fprintf(stderr, "pass %zu: %d enemies left, %d lives\n", LastPass(keys), bot::LiveEnemies(), g_lives);
  }
  const int clearPass = static_cast<int>(LastPass(keys));
  const int livesAtClear = g_livesAtSetUp;
  // On until the clear text shows.
  bot::Restore(now);
  bot::SetFastPasses(false);
  for (int i = 0; i < 400; ++i) {
    bot::Pass(0);
    keys.push_back(0);
    bool text = false;
    for (const DrawCall& c : HeadlessLastFrameLog())
      if (c.op == DrawOp::String) text = true;
    if (text) break;
  }
  if (g_gameState != GameState::StageCleared) {
    std::fprintf(stderr, "the clear screen did not last until its text\n");
    return 1;
  }

  bot::Playthrough p;
  p.comments.push_back(std::string("vorlith playthrough of stage ") + stage +
                       ", recorded by tools/bot (vorlith_bot --stage " + stage +
                       (bonus ? " --bonus" : "") + " --life-cost " +
                       std::to_string(static_cast<int>(g_lifeCost)) + ").");
  p.comments.push_back("One line per run of passes of the frame loop: the count, then the keys held");
  p.comments.push_back("(L R arrows, Z jump, X fire, A bonus on the title, Q D S stage keys, - none).");
  p.stage = stage;
  p.startClock = kStartClock;
  p.stepMs = kStepMs;
  p.clearPass = clearPass;
  p.livesAtClear = livesAtClear;
  p.passes = keys;
  if (!bot::WritePlaythroughFile(out, p)) {
    std::fprintf(stderr, "cannot write %s\n", out.c_str());
    return 1;
  }
  std::fprintf(stderr, "cleared at pass %d with %d lives; %zu passes written to %s\n", clearPass,
               livesAtClear, keys.size(), out.c_str());
  return 0;
}
