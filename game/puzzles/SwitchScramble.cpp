/*
 * Scrambles the switches through the caller's callbacks and solves a given state by linear algebra
 * over on and off. Scramble never sees the switch states, only what allOn reports, while Step
 * applies the flip rule to a plain vector. Solve runs Step to learn what each switch affects, so
 * both share one definition of the rule.
 */
#include "game/puzzles/SwitchScramble.h"

#include <algorithm>

bool SwitchScramble::Scramble(int switchCount, engine::RandomGenerator& random,
                              const std::function<void(int)>& step, const std::function<bool()>& allOn) {
    if (switchCount <= 0) return false;
    // Kept across passes, so a later pass also prefers switches not stepped on yet. Once all have
    // been used, the redraws run out and a repeat is accepted.
    std::vector<int> used;
    for (int pass = 0; pass < MaxPasses; ++pass) {
        const int toggles = random.Range(MinPass, MaxPassExclusive);
        for (int i = 0; i < toggles; ++i) {
            int index = random.Range(0, switchCount);
            if (i <= LastRedrawnToggle)
                for (int r = 0; r < Redraws && std::find(used.begin(), used.end(), index) != used.end(); ++r)
                    index = random.Range(0, switchCount);
            used.push_back(index);
            step(index);
        }
        // Tested after a whole pass, because steps can cancel out and leave everything on. The
        // next pass continues from that state.
        if (!allOn()) return true;
    }
    return false;
}

void SwitchScramble::Step(std::vector<bool>& on, const std::vector<std::vector<int>>& connections, int i) {
    // Needs an i valid for both lists. A switch that lists itself flips twice and so stays as it
    // was.
    on[static_cast<size_t>(i)] = !on[static_cast<size_t>(i)];
    for (int c : connections[static_cast<size_t>(i)])
        if (c >= 0 && c < static_cast<int>(on.size()))
            on[static_cast<size_t>(c)] = !on[static_cast<size_t>(c)];
}

std::optional<std::vector<int>> SwitchScramble::Solve(const std::vector<bool>& on,
                                                      const std::vector<std::vector<int>>& connections) {
    const size_t n = on.size();
    // Row r: which steps flip switch r, and whether switch r must flip (it is off).
    std::vector<std::vector<bool>> rows(n, std::vector<bool>(n + 1, false));
    for (size_t i = 0; i < n && i < connections.size(); ++i) {
        std::vector<bool> flips(n, false);
        // Stepping from an all-off vector leaves true exactly at the switches that step i flips,
        // which is column i.
        Step(flips, connections, static_cast<int>(i));
        for (size_t r = 0; r < n; ++r)
            rows[r][i] = flips[r];
    }
    for (size_t r = 0; r < n; ++r)
        rows[r][n] = !on[r];

    std::vector<int> pivotOfColumn(n, -1);
    size_t rank = 0;
    for (size_t col = 0; col < n && rank < n; ++col) {
        size_t pivot = rank;
        while (pivot < n && !rows[pivot][col])
            ++pivot;
        if (pivot == n) continue;
        std::swap(rows[pivot], rows[rank]);
        // Clears the column in every other row, above as well as below, so each pivot row can be
        // read directly at the end. Adding rows over GF(2) is the inequality test.
        for (size_t r = 0; r < n; ++r)
            if (r != rank && rows[r][col])
                for (size_t c = col; c <= n; ++c)
                    rows[r][c] = rows[r][c] != rows[rank][c];
        pivotOfColumn[col] = static_cast<int>(rank);
        ++rank;
    }
    // These rows have no step left that affects them, so one that still needs a flip is a
    // contradiction. Two switches that flip each other, with only one off, end here.
    for (size_t r = rank; r < n; ++r)
        if (rows[r][n]) return std::nullopt;
    std::vector<int> steps;
    // Columns without a pivot are free and are left unstepped. For the same two switches both off,
    // the answer is just switch 0.
    for (size_t col = 0; col < n; ++col)
        if (pivotOfColumn[col] >= 0 && rows[static_cast<size_t>(pivotOfColumn[col])][n])
            steps.push_back(static_cast<int>(col));
    return steps;
}
