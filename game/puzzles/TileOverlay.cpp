#include "game/puzzles/TileOverlay.h"

namespace TileOverlay {

void SetActive(bool state, bool instant) {
    (void)state;
    (void)instant;
}

void SetSelection(engine::Transform* target, engine::Vector2 size, const std::vector<Direction>& directions,
                  engine::Vector2 sizeAdjust, engine::Vector3 offset, bool localOffset) {
    (void)target, (void)size, (void)directions, (void)sizeAdjust, (void)offset, (void)localOffset;
}

void SetDirectionsWarning(const std::vector<Direction>& directions) {
    (void)directions;
}

void SetFrameEffectVisibleState(bool state) {
    (void)state;
}

} // namespace TileOverlay
