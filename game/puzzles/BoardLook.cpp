/*
 * Finds the mesh renderer of a puzzle's display and sets or fades one of its materials between
 * black and white. DisplayRenderer may return null, and the coroutine then ends without doing
 * anything.
 */
#include "game/puzzles/BoardLook.h"

#include "engine/core/GameObject.h"
#include "engine/time/Clock.h"
#include "game/puzzles/PuzzleBase.h"

namespace BoardLook {

engine::MeshRenderer* DisplayRenderer(const PuzzleBase& puzzle) {
    engine::Transform* display = puzzle.puzzleDisplay.Get();
    return display ? (display)->gameObject()->GetComponent<engine::MeshRenderer>() : nullptr;
}

engine::Routine IE_UpdateInactiveState(engine::Ref<engine::MeshRenderer> renderer, bool inactive,
                                       bool animated, float delay) {
    if (!renderer) co_return;
    auto materials = renderer->materials();
    // Index 1 needs at least two materials; a renderer with fewer is left unchanged.
    if (static_cast<int>(materials.size()) <= BoardMaterial) co_return;
    if (delay > 0) co_await engine::WaitForSeconds(delay);
    const engine::Color target = inactive ? engine::Color::Black() : engine::Color::White();
    // The fade starts from the full opposite colour, not from the material's present one, so a
    // board already in the target state jumps before it fades.
    const engine::Color from = inactive ? engine::Color::White() : engine::Color::Black();
    if (!animated) {
        materials[BoardMaterial]->SetMainColor(target);
        co_return;
    }
    for (float t = 0; t < FadeSeconds;) {
        t += engine::Time::DeltaTime();
        // The elapsed seconds serve directly as the blend factor, which fits only because
        // FadeSeconds is 1.
        materials[BoardMaterial]->SetMainColor(engine::Color::Lerp(from, target, t));
        co_await engine::WaitForEndOfFrame();
    }
}

} // namespace BoardLook
