#pragma once
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/rendering/ParticleSystem.h"
#include "engine/rendering/Renderer.h"
#include "engine/time/Routine.h"
#include "game/effects/SoundSource.h"

// A code tower whose pivot keeps turning towards the player while its code face is off screen, and
// which rises into view and sinks like the puzzle tower.
class RotatingTarnel : public engine::Behaviour {
    TARNEL_OBJECT(RotatingTarnel)
public:
    static constexpr float TurnSpeed = 0.5f;
    static constexpr float DirectionFollow = 0.2f;
    static constexpr float TurnThreshold = 0.01f;

    engine::Ref<engine::MeshRenderer> _lookTarget;
    engine::Ref<engine::Transform> _lookTargetTransform;
    engine::Ref<engine::Transform> _myPivot;
    engine::Ref<engine::ParticleSystem> _dustParticles;
    engine::Ref<SoundSource> _myAudio;
    // The body, moving along its local y.
    engine::Ref<engine::Transform> model;
    engine::Ref<engine::Transform> modelBase;
    engine::Ref<engine::Transform> hideCameraTarget;
    engine::Ref<engine::ParticleSystem> hideDust;
    float height = 8.8f;
    engine::Vector3 _modelBaseHideDirection{0, 0, -1};

    bool isActive = false;
    engine::Vector3 originalPosition{0, 0, 0};

    void Awake() override;
    void Update() override;

    // Whether the pivot follows the player; false also stops the effects.
    void SetActive(bool state);
    void SetVisible(bool state, float wait = 0, bool instant = false);
    void RotateAwayFromCamera(float duration, float delay = 0);
    void SetPivotRotation(engine::Vector3 eulerAngles);

private:
    // The rotation that faces from the pivot towards a world point, level with the ground.
    engine::Quaternion FacingTowards(const engine::Vector3& point) const;
    void PlayEffects();
    void StopEffects();
    engine::Routine IE_RotateAwayFromCamera(float duration, float delay);
    engine::Routine IE_SetVisible(bool state, float wait);

    engine::Ref<engine::Transform> _cachedCameraTransform;
    engine::Ref<engine::Transform> _playerTransform;
    engine::Vector3 _actualPlayerToTarget{0, 0, 0};
    engine::Vector3 _previousPlayerToTarget{0, 0, 0};
    float _timer = 0;
};
