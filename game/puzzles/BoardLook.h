#pragma once
#include "engine/core/Ref.h"
#include "engine/rendering/Renderer.h"
#include "engine/time/Routine.h"

class PuzzleBase;

// The inactive look of the push-stone boards: material 1 of the display is black while the board
// is inactive and white while it is active, set at once or faded over a second.
namespace BoardLook {

constexpr int BoardMaterial = 1;
constexpr float FadeSeconds = 1;

engine::MeshRenderer* DisplayRenderer(const PuzzleBase& puzzle);
engine::Routine IE_UpdateInactiveState(engine::Ref<engine::MeshRenderer> renderer, bool inactive,
                                       bool animated, float delay);

} // namespace BoardLook
