#pragma once
#include "game/puzzles/Direction.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

// The square board of push stones in row-major order, row 0 at the top: gamepad navigation and
// the pattern test.
struct StoneBoard {
    // Stones per side: the integer part of the square root of the count.
    static int Side(int stoneCount);
    // Where the gamepad selection starts: the centre of an odd board.
    static int StartSelection(int stoneCount) { return stoneCount / 2; }
    // Directions in the order left, right, up, down that stay on the board.
    static std::vector<Direction> AvailableDirections(int index, int side);
    // The index one step away, or the same index when the step would leave the board.
    static int Step(int index, Direction dir, int side);
    // Every stone's state equals its pattern entry (a short pattern never matches).
    static bool Matches(const std::vector<bool>& pressed, const std::vector<bool>& code);

    // A layout error in words, or none: a square number of stones, one pattern entry per stone
    // and at least one stone to press.
    static std::optional<std::string> Validate(int stoneCount, const std::vector<bool>& code);
    // A press by id moves the first stone with that id, so only those stones can ever move. The
    // fewest presses from all stones up to the pattern, or none when a stone that must go down can
    // never be moved.
    static std::optional<int> PressesToSolve(std::span<const int> ids, const std::vector<bool>& code);
};
