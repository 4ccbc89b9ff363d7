#pragma once
#include <string>

#include "engine/math/Color.h"
#include "engine/rendering/Renderer.h"

// Writes and reads one property of one material slot through the renderer's own instances, so the
// shared material assets stay untouched. A missing renderer or a slot it does not have is skipped.
class MaterialSlots {
public:
    static void SetColor(engine::Renderer* renderer, int index, const std::string& property,
                         const engine::Color& color);
    static void SetFloat(engine::Renderer* renderer, int index, const std::string& property, float value);
    // The slot's current colour; transparent black when there is no such slot.
    static engine::Color GetColor(engine::Renderer* renderer, int index, const std::string& property);

    // How far a timed effect of this duration moves in this frame (scaled time). A duration of 0 or
    // less jumps to the end instead of dividing by it.
    static float TimerStep(float duration);
};
