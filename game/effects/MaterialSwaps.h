#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/rendering/Renderer.h"
#include "game/effects/MeshColorLerp.h"

// One-shot material changes. Like the timed effects they go through the renderers' own instances;
// missing renderers and slots they do not have are skipped.

// Puts a material into one slot of a renderer.
class ReplaceMaterial : public engine::Behaviour {
    TARNEL_OBJECT(ReplaceMaterial)
public:
    engine::Ref<engine::MeshRenderer> _renderer;
    std::shared_ptr<engine::Material> _replacementMaterial;
    int _materialIndex = 0;

    void Execute();
};

class MultiReplaceMaterial : public engine::Behaviour {
    TARNEL_OBJECT(MultiReplaceMaterial)
public:
    std::vector<engine::Ref<engine::MeshRenderer>> _renderers;
    std::shared_ptr<engine::Material> _replacementMaterial;
    int _materialIndex = 0;

    void Execute();
};

// Appends a material as one more slot after the renderer's existing ones.
class AddMaterial : public engine::Behaviour {
    TARNEL_OBJECT(AddMaterial)
public:
    engine::Ref<engine::MeshRenderer> _renderer;
    std::shared_ptr<engine::Material> _material;

    void Execute();
};

// Sets one colour of one slot once when the scene starts.
class ChangeMaterialColor : public engine::Behaviour {
    TARNEL_OBJECT(ChangeMaterialColor)
public:
    engine::Ref<engine::MeshRenderer> _meshRenderer;
    std::string _colorProperty;
    int _materialIndex = 0;
    engine::Color _targetColor;

    void Start() override;
};

// Points a colour lerp at the first mesh renderer on its own object or below it.
class ColorLerpMeshSetter : public engine::Behaviour {
    TARNEL_OBJECT(ColorLerpMeshSetter)
public:
    engine::Ref<MeshColorLerp> _targetColorLerp;

    void SetMesh();
};
