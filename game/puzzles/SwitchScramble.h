#pragma once
#include <functional>
#include <optional>
#include <vector>

#include "engine/math/Random.h"

// The floor-switch puzzle's rules: the start scramble and a solver. Stepping on switch i flips it and
// every switch in its connection list (connections need not be mutual).
struct SwitchScramble {
    static constexpr int MinPass = 4;
    static constexpr int MaxPassExclusive = 8;
    static constexpr int Redraws = 20;
    // Toggles of a pass up to this index are redrawn while already used; later ones are not.
    static constexpr int LastRedrawnToggle = 5;
    // A layout whose steps can never leave all switches on (every step undoes itself) gives up here.
    static constexpr int MaxPasses = 64;

    // Scrambles from all on: passes of 4 to 7 steps, each step a drawn switch index, repeated while
    // everything is still on. step(i) steps on switch i; allOn() tells the state. False when there
    // are no switches or the layout stays all on for MaxPasses passes.
    static bool Scramble(int switchCount, engine::RandomGenerator& random,
                         const std::function<void(int)>& step, const std::function<bool()>& allOn);

    // The state after stepping on switch i.
    static void Step(std::vector<bool>& on, const std::vector<std::vector<int>>& connections, int i);

    // Switches to step on (each once, in index order) to bring every switch on; none when no set of
    // steps reaches it. Solved over GF(2): steps commute and two steps on one switch cancel.
    static std::optional<std::vector<int>> Solve(const std::vector<bool>& on,
                                                 const std::vector<std::vector<int>>& connections);
};
