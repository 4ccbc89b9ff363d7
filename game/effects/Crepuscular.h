#pragma once
#include <memory>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/rendering/Camera.h"
#include "engine/time/Routine.h"
#include "game/foundation/Singleton.h"

// Light shafts as an image effect of its camera, with a weight that fades in and out while the
// player enters and leaves puzzles.
class Crepuscular : public Singleton<Crepuscular> {
    TARNEL_OBJECT(Crepuscular)
public:
    std::shared_ptr<engine::Material> material;
    // The light whose forward direction places the shafts.
    engine::Ref<engine::Transform> light;

    void Start() override;
    bool OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) override;

    // Only while enabled: fades the weight in (true) or out (false) in about a third of a second.
    void SetEffectActive(bool state);
    void SetEffectEnabled(bool state) { SetEnabled(state); }

    float Weight() const;

private:
    engine::Routine IE_FadeWeight(float from, float to);

    float _originalWeight = 0;
    std::shared_ptr<engine::Material> _material;
    engine::Ref<engine::Camera> _myCamera;
    engine::Coroutine _fade;
};
