/*
 * Shows a code as digit models placed under parent transforms and can spin random digits before
 * settling on it. Init makes the visible copies for the code, while Awake prepares hidden copies
 * of the models for spinning. IE_Spin hides the first set, flips through the second and then
 * brings the code back. Both sets use the position in parents as the place number, and code
 * characters follow the same order.
 */
#include "game/puzzles/PuzzleSlotsHint.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/scene/Instantiate.h"
#include "engine/time/Clock.h"

TARNEL_REGISTER(PuzzleSlotsHint, engine::Behaviour) {
    t.Field("parents", &PuzzleSlotsHint::parents)
        .Field("numbers", &PuzzleSlotsHint::numbers)
        .Field("_canSpinNumbers", &PuzzleSlotsHint::_canSpinNumbers)
        .Field("_spinFrameChange", &PuzzleSlotsHint::_spinFrameChange);
    t.Method("SetCodeVisible", &PuzzleSlotsHint::SetCodeVisible);
}

namespace {

// Clears the copy's local rotation, position and scale, so that it sits exactly on its place
// however the model itself was set.
engine::Transform* CopyUnder(engine::Transform& model, engine::Transform* parent) {
    engine::GameObject* copy = engine::Instantiate(*(&model)->gameObject(), parent);
    engine::Transform* t = copy->transform();
    t->SetLocalRotation(engine::QuaternionIdentity());
    t->SetLocalPosition({0, 0, 0});
    t->SetLocalScale({1, 1, 1});
    return t;
}

void Show(engine::Transform* t, bool state) {
    if (t) (t)->gameObject()->SetActive(state);
}

} // namespace

void PuzzleSlotsHint::Awake() {
    // Without spinning no copies are made, and the empty map later tells IE_Spin to leave the code
    // showing.
    if (!_canSpinNumbers) return;
    for (int i = 0; i < static_cast<int>(parents.size()); ++i) {
        engine::Transform* place = parents[i].Get();
        if (!place) continue;
        for (auto& model : numbers) {
            if (!model) continue;
            engine::Transform* copy = CopyUnder(*model, place);
            // Hidden until IE_Spin picks it.
            Show(copy, false);
            _spinTransforms[i].push_back(copy);
        }
    }
}

void PuzzleSlotsHint::Init(const std::string& code) {
    // The old copies go first, so calling Init again replaces the digits instead of stacking them.
    for (auto& t : _codeTransforms) {
        if (t) engine::Object::Destroy((t.Get())->gameObject());
    }
    _codeTransforms.clear();
    for (int i = 0; i < static_cast<int>(parents.size()) && i < static_cast<int>(code.size()); ++i) {
        const int digit = code[i] - '0';
        // Digit 3 uses numbers[2]. A 0 fails the test, as there is no entry before the first, and
        // so does a digit beyond the list. The place then stays empty and the later digits keep
        // their own places.
        if (digit < 1 || digit > static_cast<int>(numbers.size()) || !numbers[digit - 1] || !parents[i]) {
            engine::Log::Warning("PuzzleSlotsHint: no digit model for '" + std::string(1, code[i]) + "'");
            continue;
        }
        engine::Transform* copy = CopyUnder(*numbers[digit - 1], parents[i].Get());
        Show(copy, true);
        _codeTransforms.push_back(copy);
    }
}

void PuzzleSlotsHint::SpinCode(float duration) {
    // Ends an earlier spin, so two do not change the same places at once.
    StopCoroutine(_spinRoutine);
    _spinRoutine = StartCoroutine(IE_Spin(duration));
}

void PuzzleSlotsHint::SetCodeVisible(bool state) {
    for (auto& t : _codeTransforms)
        Show(t.Get(), state);
}

engine::Routine PuzzleSlotsHint::IE_Spin(float duration) {
    co_await engine::WaitForNextFrame();
    // A display without spin copies has nothing to spin through; it keeps showing its code.
    if (_spinTransforms.empty()) co_return;
    SetCodeVisible(false);
    float t = 0;
    const int places = static_cast<int>(parents.size());
    std::vector<int> counters(places, 0);
    // Weak: a copy may go with its display between frames.
    std::vector<engine::Ref<engine::Transform>> shown(places);
    for (int i = 0; i < places; ++i) {
        // Random starting counts put the places out of step, so they do not all change digit in
        // the same frame.
        counters[i] = engine::Random::Range(0, SpinCounterBound);
        engine::Transform* place = parents[i].Get();
        if (!place || place->childCount() == 0) continue;
        shown[i] = place->GetChild(engine::Random::Range(0, place->childCount()));
        Show(shown[i], true);
    }
    while (t < 1) {
        // Counts up to 1 over the duration: at 10 seconds and 0.02 seconds a frame, each frame
        // adds 0.002.
        t += engine::Time::DeltaTime() / duration;
        for (int i = 0; i < places; ++i) {
            // For a place without copies this makes an empty list, and the test below then skips
            // the place.
            auto& copies = _spinTransforms[i];
            if (counters[i] >= _spinFrameChange && !copies.empty()) {
                Show(shown[i], false);
                engine::Ref<engine::Transform> next =
                    copies[engine::Random::Range(0, static_cast<int>(copies.size()))];
                // With one copy there is no other to change to; one gone meanwhile is no longer shown.
                while (copies.size() > 1 && shown[i] && next == shown[i])
                    next = copies[engine::Random::Range(0, static_cast<int>(copies.size()))];
                shown[i] = next;
                Show(shown[i], true);
                // The count goes back to 0 and is raised to 1 in the same frame, so a
                // _spinFrameChange of 4 changes the digit every fourth frame.
                counters[i] = 0;
            }
            ++counters[i];
        }
        co_await engine::WaitForEndOfFrame();
    }
    // The last spin digits are hidden before the code returns, so the two do not overlap.
    for (const auto& s : shown)
        Show(s.Get(), false);
    SetCodeVisible(true);
}
