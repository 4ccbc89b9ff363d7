/*
 * Fixed tables without state: a draw picks the real second sequence together with its id and mark
 * changes, and a tower tier picks the ornaments of the three boxes and the order they open in.
 */
#include "game/levels/Level2Layout.h"

namespace Level2Layout {

SecondSequences ForDraw(int r) {
    // The scene's sequences start with ids 1, 2 and 3; the real one is whichever then starts with 3.
    switch (r) {
    // Ids 1, 2, 3 become 3, 2, 1, which makes sequence 0 the real one.
    case 1:
        return {0, {{0, 3}, {2, 1}}, {{2, 0}, {0, 2}}};
    case 2:
        return {1, {{1, 3}, {2, 2}}, {{1, 2}, {2, 1}}};
    case 3:
        return {2, {{0, 2}, {1, 1}}, {{1, 0}, {0, 1}}};
    default:
        return {2, {}, {}};
    }
}

std::array<Ornament, 3> Row(Tier tier) {
    constexpr Ornament look{true, false, false};
    constexpr Ornament silent{false, true, false};
    switch (tier) {
    case Tier::FirstTower1:
    case Tier::FirstTower2:
        return {silent, look, silent};
    case Tier::SecondTower1:
    case Tier::SecondTower2:
        return {look, silent, silent};
    }
    return {silent, silent, silent};
}

std::vector<int> OpeningChain(Tier tier) {
    switch (tier) {
    case Tier::FirstTower2:
        return {1, 0, 2};
    case Tier::SecondTower2:
        return {0, 1, 2};
    default:
        return {};
    }
}

} // namespace Level2Layout
