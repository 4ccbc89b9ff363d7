/*
 * Changes a single slot by fetching the renderer's material list, editing that one entry and
 * handing the list back. Both setters go through the same helper and differ only in the edit they
 * pass; the getter looks at the shared list and writes nothing.
 */
#include "game/effects/MaterialSlots.h"

#include <functional>

#include "engine/time/Clock.h"

namespace {

// Runs the edit only once the renderer, the index and the slot's pointer have passed the checks,
// so the callback can use its material without a test. An empty slot is skipped like one out of
// range.
void Edit(engine::Renderer* renderer, int index, const std::function<void(engine::Material&)>& edit) {
    if (!renderer || index < 0) return;
    auto materials = renderer->materials();
    if (index >= static_cast<int>(materials.size()) || !materials[static_cast<size_t>(index)]) return;
    edit(*materials[static_cast<size_t>(index)]);
    renderer->SetMaterials(std::move(materials));
}

} // namespace

void MaterialSlots::SetColor(engine::Renderer* renderer, int index, const std::string& property,
                             const engine::Color& color) {
    Edit(renderer, index, [&](engine::Material& m) { m.SetColor(property, color); });
}

void MaterialSlots::SetFloat(engine::Renderer* renderer, int index, const std::string& property,
                             float value) {
    Edit(renderer, index, [&](engine::Material& m) { m.SetFloat(property, value); });
}

engine::Color MaterialSlots::GetColor(engine::Renderer* renderer, int index, const std::string& property) {
    if (!renderer || index < 0) return engine::Color(0, 0, 0, 0);
    const auto& materials = renderer->sharedMaterials;
    if (index >= static_cast<int>(materials.size()) || !materials[static_cast<size_t>(index)])
        return engine::Color(0, 0, 0, 0);
    return materials[static_cast<size_t>(index)]->GetColor(property);
}

float MaterialSlots::TimerStep(float duration) {
    // With a duration of 2 s and a frame of 0.02 s the step is 0.01. A duration of 0 gives 1,
    // which takes a timer from 0 to its end in one update.
    return duration > 0 ? engine::Time::DeltaTime() / duration : 1.0f;
}
