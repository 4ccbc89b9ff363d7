#pragma once
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "game/puzzles/Direction.h"

#include <vector>

// The gamepad overlay as the tile puzzles drive it; every call does nothing while the overlay is
// missing (a chapter scene run without the host scene).
namespace TileOverlay {

void SetActive(bool state, bool instant);
void SetSelection(engine::Transform* target, engine::Vector2 size, const std::vector<Direction>& directions,
                  engine::Vector2 sizeAdjust = {0, 0}, engine::Vector3 offset = {0, 0, 0},
                  bool localOffset = false);
void SetDirectionsWarning(const std::vector<Direction>& directions);
void SetFrameEffectVisibleState(bool state);

} // namespace TileOverlay
