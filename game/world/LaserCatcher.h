#pragma once
#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/time/Routine.h"
#include "game/effects/MeshColorLerp.h"
#include "game/effects/SoundSource.h"
#include "game/foundation/Colors.h"
#include "game/input/InputTypes.h"

class LaserShooter;

// Catches beams and switches its own shooters on while it catches, recolouring them by mixing when
// it changes colour. Its trigger volume is the player's control zone: a sunk catcher rises while the
// player is near; an active one hands its head's turn to the player in a close-up view.
class LaserCatcher : public engine::Behaviour {
    TARNEL_OBJECT(LaserCatcher)
public:
    static constexpr float PanDuration = 0.5f;
    static constexpr int LaserHelpType = 10;

    std::vector<engine::Ref<LaserShooter>> _connectedLasers;
    engine::Ref<MeshColorLerp> _baseColorLerp;
    engine::Ref<engine::Transform> _rotatingPivot;
    engine::Ref<engine::Transform> _movePivot;
    engine::Ref<engine::Transform> _uiPivot;
    engine::Ref<engine::Transform> _cameraTarget;
    float _moveHeight = 1;
    float _moveSpeed = 1;
    float _maxRotationSpeed = 1;
    bool _activeOnAwake = false;
    bool _randomRotation = false;
    bool _activateConnectedLasersOnCatch = true;
    bool _changesColor = false;
    Colors _baseColor = Colors::White;
    engine::Vector3 _completedRotation{0, 0, 0};
    bool _showTutorial = false;
    engine::Ref<SoundSource> _myAudio;

    engine::Action OnLaserCatched;
    engine::Event<Colors> OnLaserColorCatched;

    bool _isActive = false;
    bool _isCompleted = false;
    bool _isPermanent = false;
    bool _isCatching = false;
    bool _isInteractable = false;
    bool _isInteracting = false;
    bool _controlsActive = false;
    bool _isPanning = false;
    bool _isInRange = false;
    bool _isBlockedInteraction = false;
    // The chapter fired the shooters itself: they stay on whatever beams come and go.
    bool _lasersFired = false;
    int _frameCounter = 0;
    int _frameTurnOffTarget = 1;
    int _rotationDirection = 0;
    float _currentRotation = 0;
    float _delayTimer = 0;
    std::function<void()> _onInteractCompleted;
    std::vector<engine::Ref<engine::Collider>> _myCollider;
    Colors _incomingColor = Colors::White;
    engine::Vector3 _originalPosition{0, 0, 0};
    engine::Quaternion _originalRotation{1, 0, 0, 0};

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerStay(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

    // Chapter scripts.
    void SetActive(bool state);
    void SetInteractable(bool state);
    void SetColor(Colors color);
    void ActivateBase(float delay = 0, bool setHeight = false);
    void PlayInteract(float delay, std::function<void()> onCompleted = {});
    void SetPermanent();
    void SetCompleted();
    bool IsCompleted() const { return _isCompleted; }
    bool IsActive() const { return _isActive; }
    bool IsCatching() const { return _isCatching; }
    Colors GetBaseColor() const { return _baseColor; }
    void SetMute(bool state);
    void SetBlockedInteractionState(bool state) { _isBlockedInteraction = state; }
    void OnLaserHit(Colors color);

    // Shooters.
    void StartCatching();
    void StopCatching();

    // The close-up controls.
    void ActivateControls();
    void DeactivateControls();
    void HandleInputChanged(InputTypes input);
    void OnTapped(engine::Vector3 screenPosition);
    void StartRotateRight();
    void StartRotateLeft();
    void StopRotate();
    bool ControlsActive() const { return _controlsActive; }

    // Chapter scripts fire a relay with it: shooters switched on here are the chapter's, and a beam that
    // passes over the catcher neither recolours nor puts them out.
    void SetConnectedLasersActive(bool state, bool muted = false);

private:
    void SwitchConnectedLasers(bool state, bool muted = false);
    void RiseOrSink();
    void TurnHead();
    void ClickTest();
    // Whether a ray through this screen point hits one of the catcher's colliders.
    bool RayHitsMe(const engine::Vector3& screenPoint, bool solidOnly) const;
    void SetBodyHeight(float z);
    float BodyHeight() const;
    void PlayGrind();
    void StopGrind();
    void SubscribeTap();
    void UnsubscribeTap();
    void SubscribeOverlay();
    void UnsubscribeOverlay();
    engine::Routine IE_PanCamera(bool panIn);

    engine::Coroutine _pan;
};
