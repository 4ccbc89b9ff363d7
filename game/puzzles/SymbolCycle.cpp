/*
 * Walks and filters symbol indices against the allowed list, with IsAllowed as the one test the
 * other methods share. WrongCandidates supplies both DrawWrong, which picks a start, and
 * LayoutProblems, which reports when there is nothing to pick.
 */
#include "game/puzzles/SymbolCycle.h"

#include <algorithm>

bool SymbolCycle::IsAllowed(int symbol, const std::vector<int>& allowed) {
    return allowed.empty() || std::find(allowed.begin(), allowed.end(), symbol) != allowed.end();
}

std::optional<int> SymbolCycle::Next(int current, int symbolCount, const std::vector<int>& allowed) {
    if (symbolCount <= 0) return std::nullopt;
    int index = current;
    // symbolCount steps visit each index once and end on current again, so a symbol that is the
    // only one allowed is returned as its own successor. With 4 symbols, allowed 1 and 3, and
    // current 3, index 0 is passed over and 1 returned.
    for (int step = 0; step < symbolCount; ++step) {
        // The second test sends a current below -1 to 0, so the index is in range from the first
        // step on.
        index = index + 1 >= symbolCount || index + 1 < 0 ? 0 : index + 1;
        if (IsAllowed(index, allowed)) return index;
    }
    return std::nullopt;
}

std::vector<int> SymbolCycle::WrongCandidates(int symbolCount, int correct, const std::vector<int>& allowed) {
    std::vector<int> out;
    for (int i = 0; i < symbolCount; ++i)
        if (i != correct && IsAllowed(i, allowed)) out.push_back(i);
    return out;
}

std::optional<int> SymbolCycle::DrawWrong(int symbolCount, int correct, const std::vector<int>& allowed,
                                          engine::RandomGenerator& random) {
    const std::vector<int> candidates = WrongCandidates(symbolCount, correct, allowed);
    // Must precede the draw, which needs at least one candidate to index.
    if (candidates.empty()) return std::nullopt;
    return candidates[static_cast<size_t>(random.Range(0, static_cast<int>(candidates.size())))];
}

std::vector<std::string> SymbolCycle::LayoutProblems(int symbolCount, int correct,
                                                     const std::vector<int>& allowed) {
    std::vector<std::string> problems;
    if (correct < 0 || correct >= symbolCount)
        problems.push_back("the correct symbol " + std::to_string(correct) + " is not one of the " +
                           std::to_string(symbolCount) + " symbols");
    else if (!IsAllowed(correct, allowed))
        problems.push_back("the correct symbol " + std::to_string(correct) + " is not allowed");
    // Tested apart from the correct symbol, so one layout can report both problems.
    if (WrongCandidates(symbolCount, correct, allowed).empty())
        problems.push_back("no allowed symbol other than the correct one to start on");
    return problems;
}
