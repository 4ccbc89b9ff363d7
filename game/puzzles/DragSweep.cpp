/*
 * Splits one pointer move into steps of at most 4 pixels and calls back where the topmost object
 * under the pointer changes, then once more with the original event.
 */
#include "game/puzzles/DragSweep.h"

#include <cmath>

namespace {

// Finer than the narrowest gap between two cells on screen, so no cell is stepped over.
constexpr float StepPixels = 4;

engine::RaycastResult TopHit(const engine::EventSystem& events, engine::Vector2 point) {
    const auto hits = events.RaycastAll(point);
    return hits.empty() ? engine::RaycastResult{} : hits.front();
}

} // namespace

void SweepDrag(const engine::PointerEventData& data,
               const std::function<void(const engine::PointerEventData&)>& over) {
    const engine::EventSystem* events = engine::EventSystem::current();
    // A move of 10 pixels gives 3 steps, sampled at one and two thirds of the way; the end is left
    // to the final call. Up to 4 pixels, only that call is made.
    const int steps = static_cast<int>(std::ceil(glm::length(data.delta) / StepPixels));
    if (events && steps > 1) {
        const engine::Vector2 from = data.position - data.delta;
        engine::PointerEventData at = data;
        at.position = from;
        // The object at the start counts as already met, so it is not reported again.
        engine::GameObject* last = TopHit(*events, from).gameObject.Get();
        for (int i = 1; i < steps; ++i) {
            const engine::Vector2 point =
                from + data.delta * (static_cast<float>(i) / static_cast<float>(steps));
            // Must come before the position is overwritten, as it measures from the previous
            // sample.
            at.delta = point - at.position;
            at.position = point;
            at.pointerCurrentRaycast = TopHit(*events, point);
            if (at.pointerCurrentRaycast.gameObject.Get() == last) continue;
            last = at.pointerCurrentRaycast.gameObject.Get();
            over(at);
        }
    }
    over(data);
}
