/*
 * Passes selection and frame requests from the tile puzzles on to the gamepad controller, if there
 * is one. The instance is looked up on every call and nothing is stored, so a request made while
 * there is none is dropped, and the caller must send it again later.
 */
#include "game/puzzles/TileOverlay.h"

#include "game/ui/GamepadUIController.h"

namespace TileOverlay {

void SetActive(bool state, bool instant) {
    if (GamepadUIController* pad = GamepadUIController::Instance()) pad->SetActive(state, instant);
}

void SetSelection(engine::Transform* target, engine::Vector2 size, const std::vector<Direction>& directions,
                  engine::Vector2 sizeAdjust, engine::Vector3 offset, bool localOffset) {
    if (GamepadUIController* pad = GamepadUIController::Instance())
        pad->SetSelection(target, size, directions, sizeAdjust, offset, localOffset);
}

void SetDirectionsWarning(const std::vector<Direction>& directions) {
    if (GamepadUIController* pad = GamepadUIController::Instance()) pad->SetDirectionsWarning(directions);
}

void SetFrameEffectVisibleState(bool state) {
    if (GamepadUIController* pad = GamepadUIController::Instance()) pad->SetFrameEffectVisibleState(state);
}

} // namespace TileOverlay
