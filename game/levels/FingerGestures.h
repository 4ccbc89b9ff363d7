#pragma once
#include <vector>

#include "game/ui/UIEffect.h"

// The finger tutorials' gesture loops: a tween replays itself through its end action until the finger
// is hidden (its object switched off).
namespace FingerGestures {

// Plays the tween forward over and over; each replay keeps the stored end action.
void PlayLoop(UIEffect* gesture);
// Two gestures of one finger, one after the other, round and round.
void PlayAlternating(UIEffect* first, UIEffect* second);
// Any number of gestures, one after the other, round and round; a missing one breaks the ring.
void PlayCycle(const std::vector<UIEffect*>& gestures);

} // namespace FingerGestures
