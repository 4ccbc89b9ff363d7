/*
 * Draws and converts the lock's code text and measures how far the wheels must turn to show it.
 * InitCode falls back on Draw for a new code, while ToDigits and FromDigits undo each other and
 * accept the same digits. TurnsToReach works on wheel states instead, where a wheel can also stand
 * on 9 or 10.
 */
#include "game/puzzles/SlotsCode.h"

#include <array>
#include <map>
#include <queue>

std::string SlotsCode::InitCode(const std::string& current, engine::RandomGenerator& random) {
    if (current.size() >= Length && current != StartCode) return current;
    return Draw(random);
}

std::string SlotsCode::Draw(engine::RandomGenerator& random) {
    std::string code;
    // Range excludes its upper bound, so the + 1 lets 8 be drawn. Each digit is one character,
    // which keeps the text at Length.
    do {
        code.clear();
        for (int i = 0; i < Length; ++i)
            code += std::to_string(random.Range(MinDigit, MaxDrawnDigit + 1));
    } while (code == StartCode);
    return code;
}

std::optional<std::vector<int>> SlotsCode::ToDigits(const std::string& code) {
    if (code.size() != Length) return std::nullopt;
    std::vector<int> digits;
    for (char c : code) {
        const int d = c - '0';
        if (d < MinDigit || d > MaxDrawnDigit) return std::nullopt;
        digits.push_back(d);
    }
    return digits;
}

std::optional<std::string> SlotsCode::FromDigits(std::span<const int> digits) {
    if (digits.size() != Length) return std::nullopt;
    std::string code;
    for (int d : digits) {
        if (d < MinDigit || d > MaxDrawnDigit) return std::nullopt;
        code += std::to_string(d);
    }
    return code;
}

std::optional<int> SlotsCode::TurnsToReach(const std::string& code) {
    using Wheels = std::array<int, Length>; // digits 1 to 10
    auto shown = [](const Wheels& w) {
        std::string s;
        for (int d : w)
            s += std::to_string(d);
        return s;
    };
    const Wheels start{1, 1, 1, 1};
    std::map<Wheels, int> turns{{start, 0}};
    std::queue<Wheels> open;
    open.push(start);
    while (!open.empty()) {
        const Wheels w = open.front();
        open.pop();
        if (shown(w) == code) return turns[w];
        for (int i = 0; i < Length; ++i) {
            for (int step : {1, -1}) {
                Wheels n = w;
                // The digit is shifted to 0 to 9 for the wrap, and the + 10 keeps a step back from
                // going negative: from 1 it gives (0 - 1 + 10) % 10 + 1 = 10.
                n[i] = (n[i] - 1 + step + 10) % 10 + 1;
                // emplace fails for a state already seen, and the first arrival has the fewest
                // turns, so no state is queued twice and the search ends after at most 10,000 of
                // them. Code 8111 takes 3 turns: 1 to 10, 9, 8.
                if (turns.emplace(n, turns[w] + 1).second) open.push(n);
            }
        }
    }
    return std::nullopt;
}
