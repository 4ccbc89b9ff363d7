#pragma once
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/rendering/ParticleSystem.h"
#include "engine/rendering/Renderer.h"
#include "engine/time/Routine.h"
#include "game/effects/AudioItem.h"

// An energy wall that fades away and lets the player through.
class Gate : public engine::Behaviour {
    TARNEL_OBJECT(Gate)
public:
    static constexpr float LookTransition = 0.7f;
    static constexpr float FadeDuration = 0.8f;
    // How long a gate without a renderer takes to open in place of the fade.
    static constexpr float OpenWithoutFade = 1.1f;

    engine::Ref<engine::Transform> cameraTarget;

    void Awake() override;

    // audioItem null: the gate's own opening sound.
    void Open(float delay = 0, float audioDelay = 0.7f, const AudioItem* audioItem = nullptr,
              bool withCamera = true, float cameraLookDuration = 1.2f);
    void SetOpened();
    bool IsOpened() const { return _isOpened; }

private:
    engine::Routine IE_Open(float delay, float audioDelay, AudioItem audioItem, bool withCamera,
                            float cameraLookDuration);
    // Open: no longer blocking nor drawn.
    void Vanish();

    bool _isOpened = false;
    engine::Ref<engine::MeshRenderer> myRenderer;
    engine::Ref<engine::Collider> myCollider;
    engine::Ref<engine::ParticleSystem> myParticles;
};
