#pragma once
#include <string>

#include "engine/math/Color.h"
#include "engine/rendering/Renderer.h"

// The colour of a scene material: tinted shaders carry "_TintColor", every other one "_Color". Reads and
// writes go through the renderer's own material instances.
class SceneColor {
public:
    static std::string PropertyOf(const engine::Material* material);
    // Transparent black when the renderer or the slot is missing.
    static engine::Color Get(engine::Renderer* renderer, int slot);
    static void Set(engine::Renderer* renderer, int slot, const engine::Color& color);
};
