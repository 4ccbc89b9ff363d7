/*
 * Handles the stones' orientations as whole numbers 0 to 3, turning them into angles only in
 * Rotation. DrawCode fills the target and start lists that Matches later compares, and Turn moves
 * a start value towards its target one quarter at a time.
 */
#include "game/puzzles/StoneOrientation.h"

int StoneOrientation::Turn(int orientation, int side) {
    const int next = orientation + side;
    if (next < 0) return Count - 1;
    if (next > Count - 1) return 0;
    return next;
}

void StoneOrientation::DrawCode(size_t stoneCount, engine::RandomGenerator& random, std::vector<int>& code,
                                std::vector<int>& current) {
    code.assign(stoneCount, 0);
    current.assign(stoneCount, 0);
    for (size_t i = 0; i < stoneCount; ++i) {
        code[i] = random.Range(0, Count);
        // Redraws until the start differs from the target; with four orientations, three of them
        // pass, so this rarely takes long.
        do {
            current[i] = random.Range(0, Count);
        } while (current[i] == code[i]);
    }
}

engine::Quaternion StoneOrientation::Rotation(const engine::Vector3& offsetEuler, int orientation) {
    // The turn is added to the z angle before conversion, so orientation 3 on a z offset of 10
    // gives 10 - 270 = -260 degrees.
    return engine::Euler(offsetEuler + engine::Vector3(0, 0, QuarterTurn * static_cast<float>(orientation)));
}

std::vector<std::string> StoneOrientation::LayoutProblems(size_t stones, size_t hints, size_t stoneOffsets,
                                                          size_t hintOffsets) {
    std::vector<std::string> problems;
    if (stones != 2) problems.push_back(std::to_string(stones) + " stones, but only two can be turned");
    if (hints != stones || stoneOffsets != stones || hintOffsets != stones)
        problems.push_back("every stone needs one hint mark, one stone offset and one hint offset");
    return problems;
}
