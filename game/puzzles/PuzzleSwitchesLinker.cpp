/*
 * Turns every switch on, hands the set to the scramble as plain indices with two callbacks, and
 * only then listens for switching. Each switch event rechecks the whole set; the first time all
 * are on, listeners are told and the switches are locked. Start skips the scramble when a restore
 * has already set the solved flag.
 */
#include "game/puzzles/PuzzleSwitchesLinker.h"

#include <algorithm>

#include "game/puzzles/SwitchScramble.h"

TARNEL_REGISTER(PuzzleSwitchesLinker, Behaviour) {
    t.Field("_switches", &PuzzleSwitchesLinker::_switches);
    t.Method("SetCompleted", &PuzzleSwitchesLinker::SetCompleted);
}

void PuzzleSwitchesLinker::Start() {
    if (!_isCompleted) GenerateSolution();
}

void PuzzleSwitchesLinker::GenerateSolution(engine::RandomGenerator& random) {
    for (const auto& s : _switches)
        if (Switch* sw = s.Get()) sw->SetState(true);
    SwitchScramble::Scramble(
        static_cast<int>(_switches.size()), random,
        [this](int i) {
            if (Switch* sw = _switches[static_cast<size_t>(i)].Get()) sw->SwitchState(true, true);
        },
        [this] { return IsCompleted(); });
    // Wired only now, so the scramble's own steps never complete the puzzle.
    for (const auto& s : _switches)
        if (Switch* sw = s.Get()) sw->OnSwitched.Set(this, &PuzzleSwitchesLinker::CheckCompleted);
}

// An empty reference counts as on, so a gap in the list cannot block the solution.
bool PuzzleSwitchesLinker::IsCompleted() const {
    return std::all_of(_switches.begin(), _switches.end(),
                       [](const engine::Ref<Switch>& s) { return !s || s->IsOn(); });
}

void PuzzleSwitchesLinker::CheckCompleted() {
    if (_isCompleted || !IsCompleted()) return;
    // Listeners run while _isCompleted is still false. The flag and locks follow in SetCompleted,
    // which raises no event itself, so a restore stays silent.
    OnCompleted.Invoke();
    SetCompleted();
}

void PuzzleSwitchesLinker::SetCompleted() {
    _isCompleted = true;
    for (const auto& s : _switches)
        if (Switch* sw = s.Get()) {
            sw->SetState(true);
            sw->SetCompleted(true);
        }
}
