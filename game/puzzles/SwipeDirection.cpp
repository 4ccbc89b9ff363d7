/*
 * Compares absolute movement, then takes the sign of the winning axis: from (100, 100) to (130,
 * 70) with threshold 20 is a tie, hence down.
 */
#include "game/puzzles/SwipeDirection.h"

#include <cmath>

Direction SwipeDirection(engine::Vector2 start, engine::Vector2 now, float threshold) {
    const float dx = std::abs(start.x - now.x);
    const float dy = std::abs(start.y - now.y);
    if (!(dx > threshold || dy > threshold)) return Direction::none;
    if (dx > dy) return now.x > start.x ? Direction::right : Direction::left;
    return now.y > start.y ? Direction::up : Direction::down;
}
