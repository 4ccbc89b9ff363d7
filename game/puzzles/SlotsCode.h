#pragma once
#include "engine/math/Random.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

// The four-digit code of the number lock. Drawn digits run 1 to 8; the wheels start on 1 1 1 1, so
// that code is never drawn.
struct SlotsCode {
    static constexpr int Length = 4;
    static constexpr int MinDigit = 1;
    static constexpr int MaxDrawnDigit = 8;
    static constexpr const char* StartCode = "1111";

    // A fresh code unless the given one is set (four characters other than the start code).
    static std::string InitCode(const std::string& current, engine::RandomGenerator& random);
    static std::string Draw(engine::RandomGenerator& random);
    // The saved form: the digits as integers; none unless the code is four digits 1 to 8.
    static std::optional<std::vector<int>> ToDigits(const std::string& code);
    // The code text of saved digits; none unless there are four of them, each 1 to 8.
    static std::optional<std::string> FromDigits(std::span<const int> digits);
    // The fewest single-face wheel turns from the start code to the code (each wheel turns both
    // ways and wraps 10 to 1), found by a breadth-first search; none when no wheel state shows it.
    static std::optional<int> TurnsToReach(const std::string& code);
};
