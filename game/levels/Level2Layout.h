#pragma once
#include <array>
#include <vector>

// Chapter 3's tables: which of the three second sequences is the real one for a start-up draw, and how
// each completed tower tier lights the three linked boxes.
namespace Level2Layout {

static constexpr int DrawCount = 4;
static constexpr int SequenceCount = 3;

struct FirstIdChange {
    int sequence; // 0..2
    int id;
};
struct MarkMove {
    int mark;  // 0..2
    int place; // 0..2
};
struct SecondSequences {
    int real; // 0..2
    std::vector<FirstIdChange> ids;
    std::vector<MarkMove> marks;
};

// For a draw 0..3; any other value is taken as 0.
SecondSequences ForDraw(int r);

// One box's part in a row: PuzzleBox.PuzzleCompleted(lookAtOpening, dontPeek, lookPeek).
struct Ornament {
    bool lookAtOpening;
    bool dontPeek;
    bool lookPeek;
    bool operator==(const Ornament&) const = default;
};

enum class Tier { FirstTower1, FirstTower2, SecondTower1, SecondTower2 };

// The ornament each box (0..2) gets for a completed tier while the boxes are not yet full.
std::array<Ornament, 3> Row(Tier tier);
// The tier-2 rows open the boxes one after the other once the tower's own box already has 3: the
// boxes in opening order. Empty for tier-1 rows, which never come fourth.
std::vector<int> OpeningChain(Tier tier);

} // namespace Level2Layout
