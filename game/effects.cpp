// Short-lived hit effects, drawn over the player and retired when their time is up.
#include "game/game.h"

// Places the effect in the first free slot, stamped with the clock; a full table
// drops it.
void SpawnEffect(Effect effect) {
  effect.active = 1;
  effect.startMs = MaskedNow();
  for (Effect& slot : g_effects) {
    if (slot.active != 0) continue;
    slot = effect;
    return;
  }
}

// Draws every effect once, then frees those whose time is up: more than
// durationMs since the start, by the forward distance on the masked clock, so an
// effect placed just before the clock's wrap still ends. An effect without frames
// or without a positive rate draws nothing and expires as usual.
void UpdateEffects() {
  for (Effect& e : g_effects) {
    if (e.active != 1) continue;
    int index = AnimationFrameIndex(MaskedNow(), e.frameCount, e.fps);
    if (index >= 0 && e.frames != nullptr)
      DrawRotaGraph(ToPixel(e.x), ToPixel(e.y), 1.0, 0.0, e.frames[index], TRUE, e.mirror);
    if (ClockElapsed(MaskedNow(), e.startMs) > e.durationMs) e.active = 0;
  }
}
