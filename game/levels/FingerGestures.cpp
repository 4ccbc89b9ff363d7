#include "game/levels/FingerGestures.h"

#include "engine/core/Ref.h"

namespace FingerGestures {

namespace {

using Gesture = engine::Ref<UIEffect>;

void PlaySecond(const Gesture& first, const Gesture& second);

void PlayFirst(const Gesture& first, const Gesture& second) {
    if (UIEffect* g = first.Get())
        g->Play(
            0, true, nullptr, [first, second] { PlaySecond(first, second); }, false);
}

void PlaySecond(const Gesture& first, const Gesture& second) {
    if (UIEffect* g = second.Get())
        g->Play(
            0, true, nullptr, [first, second] { PlayFirst(first, second); }, false);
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
    if (first && second) PlayFirst(Gesture(first), Gesture(second));
}

} // namespace FingerGestures
