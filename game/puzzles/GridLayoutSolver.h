#pragma once
#include "game/puzzles/FlashSequence.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

// The data of one grid puzzle layout as content gives it.
struct LinesLayout {
    int width = 3;
    std::vector<int> grid;
    std::vector<int> solution;
    // (colour index, cell) of every anchor, in designer order.
    std::vector<std::pair<int, int>> anchors;
};

struct OneLineLayout {
    int width = 3;
    std::vector<int> grid;
    std::vector<int> solution;
    int startCell = 0;
    int startColor = 1;
};

struct FlashLineLayout {
    int width = 3;
    std::vector<int> grid;
    std::vector<FlashSequence> sequences;
};

// Soundness and solvability checks of grid puzzle layouts; every shipped layout goes through them.
// The checks list every problem they find; the solvers search by the rules of play and give up (none)
// past a bounded number of steps.
class GridLayoutSolver {
public:
    static constexpr long SearchLimit = 2'000'000;

    static std::vector<std::string> CheckLines(const LinesLayout& layout, int colorCount);
    // A covering grid (per cell the colour of the line through it) that links every pair.
    static std::optional<std::vector<int>> SolveLines(const LinesLayout& layout);
    // Each pair's cells in drawing order from its first anchor to its partner, in anchor order.
    static std::vector<std::vector<int>> LinePaths(const LinesLayout& layout, const std::vector<int>& solved);

    static std::vector<std::string> CheckOneLine(const OneLineLayout& layout);
    // The cells of a line from the start that covers every free cell, in drawing order (start excluded).
    static std::optional<std::vector<int>> SolveOneLine(const OneLineLayout& layout);

    static std::vector<std::string> CheckFlashLine(const FlashLineLayout& layout, int colorCount);
};
