/*
 * Does the index arithmetic of the square board and compares stone states with a pattern. Step
 * relies on AvailableDirections to refuse moves over an edge, and Validate relies on Side to
 * recognise a square count. The functions keep no state, so callers pass in the side, the ids and
 * the pattern each time.
 */
#include "game/puzzles/StoneBoard.h"

#include <algorithm>
#include <cmath>

int StoneBoard::Side(int stoneCount) {
    return static_cast<int>(std::sqrt(static_cast<double>(stoneCount)));
}

std::vector<Direction> StoneBoard::AvailableDirections(int index, int side) {
    std::vector<Direction> result;
    // Must come before the division and modulo by side; Step is covered too, because an empty list
    // makes it return early.
    if (side <= 0) return result;
    const int x = index % side, y = index / side;
    if (x - 1 >= 0) result.push_back(Direction::left);
    if (x + 1 < side) result.push_back(Direction::right);
    if (y - 1 >= 0) result.push_back(Direction::up);
    if (y + 1 < side) result.push_back(Direction::down);
    return result;
}

int StoneBoard::Step(int index, Direction dir, int side) {
    const auto dirs = AvailableDirections(index, side);
    // Index 5 on a side of 3 is x 2, y 1: right is not in the list and returns 5, while down gives
    // 2 + 2 * 3 = 8. Direction::none is never listed, so it also leaves the index alone.
    if (std::find(dirs.begin(), dirs.end(), dir) == dirs.end()) return index;
    int x = index % side, y = index / side;
    switch (dir) {
    case Direction::left:
        --x;
        break;
    case Direction::right:
        ++x;
        break;
    case Direction::up:
        --y;
        break;
    case Direction::down:
        ++y;
        break;
    case Direction::none:
        break;
    }
    return x + y * side;
}

bool StoneBoard::Matches(const std::vector<bool>& pressed, const std::vector<bool>& code) {
    if (code.size() < pressed.size()) return false;
    for (size_t i = 0; i < pressed.size(); ++i) {
        if (pressed[i] != code[i]) return false;
    }
    return true;
}

std::optional<std::string> StoneBoard::Validate(int stoneCount, const std::vector<bool>& code) {
    const int side = Side(stoneCount);
    // Side truncates, so squaring it again exposes a count that is not square: 10 gives 3, and 9
    // is not 10. Zero needs its own test because 0 * 0 equals it.
    if (stoneCount <= 0 || side * side != stoneCount)
        return std::to_string(stoneCount) + " stones do not make a square board";
    if (static_cast<int>(code.size()) != stoneCount)
        return "pattern has " + std::to_string(code.size()) + " entries for " + std::to_string(stoneCount) +
               " stones";
    return std::nullopt;
}

std::optional<int> StoneBoard::PressesToSolve(std::span<const int> ids, const std::vector<bool>& code) {
    if (code.size() < ids.size()) return std::nullopt;
    int presses = 0;
    for (size_t i = 0; i < ids.size(); ++i) {
        if (!code[i]) continue;
        // A stone can move only if the search for its id finds that very stone. With ids 1, 2, 1 a
        // pattern that wants the third stone down yields none, since the search stops at the
        // first.
        const bool movable = std::find(ids.begin(), ids.end(), ids[i]) == ids.begin() + static_cast<long>(i);
        if (!movable) return std::nullopt;
        ++presses;
    }
    return presses;
}
