/*
 * Replaces, appends or recolours renderer materials in a single call, with no per-frame work.
 * Swaps and additions fetch the material list, change it and set it again, while the recolouring
 * is left to MaterialSlots. The last component changes no material itself: it gives a colour lerp
 * a new renderer and puts it back at its start colour.
 */
#include "game/effects/MaterialSwaps.h"

#include "engine/core/GameObject.h"
#include "game/effects/MaterialSlots.h"

TARNEL_REGISTER(ReplaceMaterial, engine::Behaviour) {
    t.Field("_renderer", &ReplaceMaterial::_renderer)
        .Field("_replacementMaterial", &ReplaceMaterial::_replacementMaterial)
        .Field("_materialIndex", &ReplaceMaterial::_materialIndex);
    t.Method("Execute", &ReplaceMaterial::Execute);
}

TARNEL_REGISTER(MultiReplaceMaterial, engine::Behaviour) {
    t.Field("_renderers", &MultiReplaceMaterial::_renderers)
        .Field("_replacementMaterial", &MultiReplaceMaterial::_replacementMaterial)
        .Field("_materialIndex", &MultiReplaceMaterial::_materialIndex);
    t.Method("Execute", &MultiReplaceMaterial::Execute);
}

TARNEL_REGISTER(AddMaterial, engine::Behaviour) {
    t.Field("_renderer", &AddMaterial::_renderer).Field("_material", &AddMaterial::_material);
    t.Method("Execute", &AddMaterial::Execute);
}

TARNEL_REGISTER(ChangeMaterialColor, engine::Behaviour) {
    t.Field("_meshRenderer", &ChangeMaterialColor::_meshRenderer)
        .Field("_colorProperty", &ChangeMaterialColor::_colorProperty)
        .Field("_materialIndex", &ChangeMaterialColor::_materialIndex)
        .Field("_targetColor", &ChangeMaterialColor::_targetColor);
}

TARNEL_REGISTER(ColorLerpMeshSetter, engine::Behaviour) {
    t.Field("_targetColorLerp", &ColorLerpMeshSetter::_targetColorLerp);
    t.Method("SetMesh", &ColorLerpMeshSetter::SetMesh);
}

namespace {

// Needs only a valid index: unlike an edit of a slot's property, it also fills a slot that is
// empty. The material pointer is stored unchecked, so a null replacement empties the slot.
void Replace(engine::MeshRenderer* renderer, int index, const std::shared_ptr<engine::Material>& material) {
    if (!renderer || index < 0) return;
    auto materials = renderer->materials();
    if (index >= static_cast<int>(materials.size())) return;
    materials[static_cast<size_t>(index)] = material;
    renderer->SetMaterials(std::move(materials));
}

} // namespace

void ReplaceMaterial::Execute() {
    Replace(_renderer.Get(), _materialIndex, _replacementMaterial);
}

void MultiReplaceMaterial::Execute() {
    // Each renderer is checked on its own, so a missing one, or one with too few slots, does not
    // keep the rest from changing. They are all given the same material pointer.
    for (const auto& renderer : _renderers)
        Replace(renderer.Get(), _materialIndex, _replacementMaterial);
}

void AddMaterial::Execute() {
    if (!_renderer) return;
    auto materials = _renderer->materials();
    // Nothing looks for an earlier copy, so a second call appends the material again as a further
    // slot.
    materials.push_back(_material);
    _renderer->SetMaterials(std::move(materials));
}

void ChangeMaterialColor::Start() {
    MaterialSlots::SetColor(_meshRenderer.Get(), _materialIndex, _colorProperty, _targetColor);
}

void ColorLerpMeshSetter::SetMesh() {
    if (!_targetColorLerp) return;
    // The renderer has to be set before the reset, because the reset writes the start colour to
    // whichever renderer is current. The other way round, the colour would land on the previous
    // mesh. The reset also drops a delayed lerp that is still waiting.
    _targetColorLerp->SetMeshRenderer(GetComponentInChildren<engine::MeshRenderer>());
    _targetColorLerp->ResetToStart();
}
