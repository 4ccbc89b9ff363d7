/*
 * Chains tweens through their end actions, so a finished gesture starts the next one. The actions
 * hold weak references, and a destroyed gesture ends the loop.
 */
#include "game/levels/FingerGestures.h"

#include <memory>

#include "engine/core/Ref.h"

namespace FingerGestures {

namespace {

using Gesture = engine::Ref<UIEffect>;

// The end action shares ownership of the ring, which outlives PlayCycle that way. With two
// gestures the index runs 0, 1, 0.
void PlayFrom(std::shared_ptr<const std::vector<Gesture>> ring, size_t index) {
    UIEffect* g = (*ring)[index].Get();
    if (!g) return;
    g->Play(
        0, true, nullptr, [ring, index] { PlayFrom(ring, (index + 1) % ring->size()); }, false);
}

} // namespace

void PlayLoop(UIEffect* gesture) {
    if (!gesture) return;
    Gesture ref(gesture);
    gesture->Play(
        0, true, nullptr,
        [ref] {
            if (UIEffect* g = ref.Get()) g->Play(0, true, nullptr, nullptr, true);
        },
        false);
}

void PlayAlternating(UIEffect* first, UIEffect* second) {
    if (first && second) PlayCycle({first, second});
}

void PlayCycle(const std::vector<UIEffect*>& gestures) {
    if (gestures.empty()) return;
    auto ring = std::make_shared<std::vector<Gesture>>();
    for (UIEffect* g : gestures) {
        // Leaves before anything has played.
        if (!g) return;
        ring->emplace_back(g);
    }
    PlayFrom(ring, 0);
}

} // namespace FingerGestures
