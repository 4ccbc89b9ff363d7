/*
 * The shared material in a slot decides which colour property is meant, and MaterialSlots then
 * does the read or write under that name.
 */
#include "game/world/SceneColor.h"

#include "game/effects/MaterialSlots.h"

std::string SceneColor::PropertyOf(const engine::Material* material) {
    return material && material->HasProperty("_TintColor") ? "_TintColor" : "_Color";
}

namespace {
// A missing renderer or a slot out of range gives null, for which PropertyOf answers "_Color".
const engine::Material* Shared(engine::Renderer* renderer, int slot) {
    if (!renderer || slot < 0 || slot >= static_cast<int>(renderer->sharedMaterials.size())) return nullptr;
    return renderer->sharedMaterials[static_cast<size_t>(slot)].get();
}
} // namespace

engine::Color SceneColor::Get(engine::Renderer* renderer, int slot) {
    return MaterialSlots::GetColor(renderer, slot, PropertyOf(Shared(renderer, slot)));
}

void SceneColor::Set(engine::Renderer* renderer, int slot, const engine::Color& color) {
    MaterialSlots::SetColor(renderer, slot, PropertyOf(Shared(renderer, slot)), color);
}
