#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Curve.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/rendering/ParticleSystem.h"
#include "engine/time/Routine.h"
#include "engine/ui/Text.h"
#include "game/foundation/Achievement.h"
#include "game/ui/UIAlpha.h"
#include "game/ui/UIScale.h"

// A hidden art piece: walking into it saves it at once and shows it flying into the chapter's picture
// frame in front of the camera, with the count of pieces found.
class ArtBoard : public engine::Behaviour {
    TARNEL_OBJECT(ArtBoard)
public:
    static constexpr float FitSoundTime = 1;
    static constexpr float CompleteEffectTime = 1.5f;
    static constexpr float SlotScaleShare = 0.1f;

    int _ID = 0;
    Achievement _achievementID = Achievement::ACH_LEVEL_1_ART;
    // The picture frame rig shown in front of the camera.
    engine::Ref<engine::Transform> _myCamera;
    engine::Ref<UIAlpha> _cameraFade;
    engine::Ref<UIAlpha> _completeEffect;
    engine::Ref<UIScale> _completedPiecesScale;
    engine::Ref<engine::Text> _progress;
    engine::Ref<engine::Transform> _graphics;
    engine::Ref<engine::BoxCollider> _collider;
    engine::Ref<engine::ParticleSystem> _particles;
    float _duration = 5;
    engine::AnimationCurve _pickCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    std::vector<engine::Ref<engine::Transform>> _completedPieces;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;

    bool IsPickingUp() const { return _isPickingUp; }
    int CurrentCount() const { return _currentCount; }
    int TotalCount() const { return _totalCount; }

private:
    engine::Routine IE_HideIfCollected();
    void PickUp();
    void EndDisplay();
    engine::Transform* Slot() const;

    int _currentCount = 0;
    int _totalCount = 0;
    float _pickingTimer = 0;
    bool _isPickingUp = false;
    bool _isHiding = false;
    bool _isSetSound = false;
    bool _isWholeEffectPlayed = false;
    engine::Vector3 _pickStartPos{0, 0, 0};
    engine::Quaternion _pickStartRot{1, 0, 0, 0};
    engine::Ref<engine::Transform> _cameraTransform;
};
