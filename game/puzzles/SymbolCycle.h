#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Random.h"

// Which symbol a symbol stone shows next, and which it may start on. An empty allowed list allows
// every symbol.
struct SymbolCycle {
    static bool IsAllowed(int symbol, const std::vector<int>& allowed);

    // The next allowed symbol after current, wrapping past the last; none when no symbol index is
    // allowed (the search stops after one full turn instead of spinning for ever).
    static std::optional<int> Next(int current, int symbolCount, const std::vector<int>& allowed);

    // The allowed symbols other than the correct one, in index order.
    static std::vector<int> WrongCandidates(int symbolCount, int correct, const std::vector<int>& allowed);

    // One wrong candidate drawn uniformly; none when there is no candidate.
    static std::optional<int> DrawWrong(int symbolCount, int correct, const std::vector<int>& allowed,
                                        engine::RandomGenerator& random);

    // Why the puzzle cannot be set right from its start: the correct symbol out of range or not allowed,
    // or no wrong symbol to start on. Empty when it can.
    static std::vector<std::string> LayoutProblems(int symbolCount, int correct,
                                                   const std::vector<int>& allowed);
};
