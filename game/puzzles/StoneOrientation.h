#pragma once
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/math/Random.h"

// Quarter-turn orientations (0 to 3) of the rotating stones and their hint marks.
struct StoneOrientation {
    static constexpr int Count = 4;
    static constexpr float QuarterTurn = -90.0f;

    // One quarter back (side -1) or on (side +1), wrapping 0 back to 3 and 3 on to 0.
    static int Turn(int orientation, int side);

    // A target for every stone and a start that differs from it, so a fresh puzzle is never solved.
    static void DrawCode(size_t stoneCount, engine::RandomGenerator& random, std::vector<int>& code,
                         std::vector<int>& current);

    static bool Matches(const std::vector<int>& code, const std::vector<int>& current) {
        return code == current;
    }

    // Why a layout cannot be solved: the controls turn stones 0 and 1 only, so any other stone count
    // leaves a stone that never reaches its target; every stone needs its hint mark and both offsets.
    static std::vector<std::string> LayoutProblems(size_t stones, size_t hints, size_t stoneOffsets,
                                                   size_t hintOffsets);

    // The local rotation of orientation k on top of a base Euler offset.
    static engine::Quaternion Rotation(const engine::Vector3& offsetEuler, int orientation);
};
