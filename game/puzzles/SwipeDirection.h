#pragma once
#include "engine/math/Math.h"
#include "game/puzzles/Direction.h"

// The direction of a drag from start to now in screen pixels (y up): none until one axis has moved
// strictly more than the threshold; the longer axis wins, a tie counts as vertical.
Direction SwipeDirection(engine::Vector2 start, engine::Vector2 now, float threshold);
