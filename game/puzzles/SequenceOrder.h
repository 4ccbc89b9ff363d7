#pragma once
#include <string>
#include <vector>

#include "engine/math/Random.h"

// The rules of one press sequence shared by several stone stations: the shuffle, the running check
// and the check that a layout can be entered at all.
struct SequenceOrder {
    enum class Verdict { Collecting, Wrong, Complete };

    // Draws the ids into a new order without replacement, one uniform pick from the pool per position.
    static void Shuffle(std::vector<int>& sequence, engine::RandomGenerator& random);

    // The ids pressed so far against the required order: the first mismatch is wrong; exactly as many
    // ids as required, all matching, is complete; presses past a completed sequence change nothing.
    static Verdict Judge(const std::vector<int>& sequence, const std::vector<int>& pressed);

    // Why a layout cannot be entered: an empty sequence, an id no station carries, an id required more
    // often than there are stations carrying it (a station takes each id once), or, with hint places,
    // an id without a place (id k sits at place k - 1). Empty when it can be solved.
    static std::vector<std::string> LayoutProblems(const std::vector<int>& sequence,
                                                   const std::vector<std::vector<int>>& stationIds,
                                                   int hintPlaces = -1);
};
