// The masked millisecond clock and the frame time.
//
// The platform's count is masked to 31 bits, so every time of the game is a
// non-negative int that wraps from 2147483647 to 0 after about 24.8 days. Sums and
// differences of masked times are formed in unsigned arithmetic and masked again,
// so they never overflow and stay meaningful across the wrap.
#include <climits>

#include "game/game.h"

int MaskedNow() {
  return static_cast<int>(static_cast<uint32_t>(GetNowCount(FALSE)) & kClockMask);
}

// A deadline maskedTime + deltaMs on the masked clock (deltaMs may be negative).
int MaskedAdd(int maskedTime, int deltaMs) {
  return static_cast<int>((static_cast<uint32_t>(maskedTime) + static_cast<uint32_t>(deltaMs)) &
                          kClockMask);
}

// a - b for two masked times, taken modulo 2^31 and sign-extended from 31 bits:
// the true signed distance whenever the two lie within 2^30 ms (about 12 days).
int ClockDiff(int a, int b) {
  uint32_t d = (static_cast<uint32_t>(a) - static_cast<uint32_t>(b)) & kClockMask;
  if (d >= 0x40000000u) return static_cast<int>(d) - 0x40000000 - 0x40000000;
  return static_cast<int>(d);
}

// The forward distance from start to now on the masked clock, 0 to 2^31 - 1: a
// wrap between the two never gives a negative time.
int ClockElapsed(int now, int start) {
  return static_cast<int>((static_cast<uint32_t>(now) - static_cast<uint32_t>(start)) & kClockMask);
}

// An enemy may fire once its deadline has passed. The set-up's deadline of 0 means
// "never fired" and counts as passed whenever now is not 0, so an enemy fires at
// once even on a machine that has been up for more than 12 days.
bool EnemyMayFire(int now, int nextShotMs) {
  if (nextShotMs == 0) return now != 0;
  return ClockDiff(now, nextShotMs) > 0;
}

// A float position as a whole pixel, truncated toward zero. Values beyond the
// range of int (a player or ghost far off the screen) are held at its ends.
int ToPixel(float v) {
  if (!(v == v)) return 0;
  if (v >= 2147483648.0f) return INT_MAX;
  if (v <= -2147483648.0f) return INT_MIN;
  return static_cast<int>(v);
}

// The frame time for the next pass: the forward distance on the masked clock since
// the last reading, in seconds, capped at 0.03. A pass within one millisecond
// gives 0.
void UpdateFrameTime() {
  int now = MaskedNow();
  int elapsed = ClockElapsed(now, g_lastClock);
  g_lastClock = now;
  g_frameTime = static_cast<float>(elapsed) / kMillisecondsPerSecond;
  if (g_frameTime > kFrameTimeCap) g_frameTime = kFrameTimeCap;
}
