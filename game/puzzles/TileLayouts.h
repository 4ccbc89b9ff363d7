#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The layouts of the tile puzzles as a scene places them, and whether each can be solved: a problem
// in words, or none. Content tests run every shipped layout of these kinds through them.

struct SlideLayout {
    int width = 5;
    std::vector<int> grid;
    int startCell = 0;
    int startColor = 0;
};

struct ConnectLayout {
    int width = 5;
    std::vector<int> grid;
    std::vector<std::pair<int, int>> points; // colour index, cell
    int swapLimit = 5;
};

// A push-stone board; for the laser board each stone's object name and tag as the scene has them.
struct StoneBoardLayout {
    std::vector<bool> code;
    int stoneCount = 0;
    bool shotByLaser = false;
    std::vector<std::string> stoneNames;
    std::vector<std::string> stoneTags;
};

struct SlotsLayout {
    int wheels = 0;
    std::string code;
};

namespace TileLayouts {

// The grid is well formed and some order of slides covers it.
std::optional<std::string> Check(const SlideLayout& layout);
// The points match the grid, the start is unsolved and a solution lies within the swap limit.
std::optional<std::string> Check(const ConnectLayout& layout);
// A square board with one pattern entry per stone and at least one stone to press; a laser
// board's stones are tagged and named by their ids, so a shot moves the stone it hits.
std::optional<std::string> Check(const StoneBoardLayout& layout);
// Four wheels, and a code of four digits 1 to 8 that they can show (or none, to be drawn).
std::optional<std::string> Check(const SlotsLayout& layout);

} // namespace TileLayouts
