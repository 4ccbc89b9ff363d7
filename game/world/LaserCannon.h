#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/rendering/Renderer.h"
#include "engine/scene/Prefab.h"
#include "engine/time/Routine.h"
#include "game/effects/MeshColorLerp.h"
#include "game/effects/MeshDissolve.h"
#include "game/input/MouseLook.h"
#include "game/ui/UIScale.h"

// An enterable cannon: in its zone (or on a click or tap) the camera flies to its sight, the look input
// turns it, the crosshair shrinks with the distance to what it aims at, and fire shoots a projectile.
// A chapter may divert shots aimed at one tag to a handler of its own.
class LaserCannon : public engine::Behaviour {
    TARNEL_OBJECT(LaserCannon)
public:
    static constexpr float PanDuration = 0.5f;
    // The crosshair spans this far; nearer hits are measured from 4 units out.
    static constexpr float CrossRange = 56;
    static constexpr float CrossNearOffset = 4;
    static constexpr float ZoneRayLength = 200;
    static constexpr float SlowLookModifier = 0.15f;
    // The rim glow of the highlight shell while the cannon can be taken, as bright as a crystal box's.
    static constexpr float HighlightGlow = 2.15f;

    engine::Action OnActivatedControls;
    engine::Action OnDeactivatedControls;
    engine::Ref<engine::GameObject> _explosion;
    std::vector<engine::Ref<UIScale>> _baseEffect;
    engine::Ref<MeshColorLerp> _crossEffect;
    engine::Ref<MeshColorLerp> _crossHighlight;
    // Optional: the shell whose material 1 glows ("_RimGlow") while the player can take the cannon.
    engine::Ref<engine::MeshRenderer> _selectionMesh;
    engine::Ref<engine::Transform> _crosshair;
    engine::Ref<engine::Transform> _projectileSpawn;
    engine::Ref<engine::Transform> _pivotY;
    engine::Ref<engine::Transform> _pivotX;
    float _crossMaxScale = 1.2f;
    float _crossMinScale = 0.3f;
    float _projectileSpeed = 500;
    engine::Ref<engine::Transform> _cameraTarget;
    MouseLook _mouseLook;
    std::vector<engine::Ref<engine::Collider>> _lookSensitivityZones;
    std::shared_ptr<engine::Prefab> _projectilePrefab;
    std::vector<engine::Ref<MeshColorLerp>> _dissolveColorLerps;
    std::vector<engine::Ref<MeshDissolve>> _dissolveEffects;
    bool _shouldInterceptFire = false;
    std::string _interceptTargetTag;
    std::function<void()> OnInterceptFire;
    int _projectileIndex = 0;
    bool IsActive = false;
    bool _isInteractable = false;
    bool _controlsActive = false;
    bool _isPanning = false;
    bool _isInRange = false;
    bool _isAbleToExit = true;
    bool _isHighlighted = false;
    std::optional<std::string> _currentTargetTag;
    float currentHighlightIntensity = 0;
    engine::Vector3 _originalPosition{0, 0, 0};
    engine::Quaternion _originalRotation{1, 0, 0, 0};
    engine::Ref<engine::Transform> _cameraTransform;
    // The cannon's body, hit by clicks and taps; its first solid collider unless the scene names one.
    engine::Ref<engine::Collider> _myCollider;
    int _highlightLayerMask = -1;
    int _lookSensitivitylayerMask = -1;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerStay(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

    // Chapter scripts.
    void Activate(float delay);
    void SetActive(bool state);
    void SetInteractable(bool state) { _isInteractable = state; }
    void SetAbleToExit(bool state);
    void SetControlsActive(bool state, float delay);
    void SetInterceptFire(bool state, const std::string& targetTag = "",
                          std::function<void()> interceptAction = {});
    void SetRotation(float pivotY);
    void Dissolve();
    void SetProjectileIndex(int index) { _projectileIndex = index; }
    void SetHighlightTargetTag(const std::string& tag) { _highlightTargetTag = tag; }

    void FireProjectile();
    void FireAt(const engine::Transform& target);
    void FireAt(const engine::Vector3& position);
    void ActivateControls();
    void DeactivateControls();
    void OnTapped(engine::Vector3 screenPosition);
    void OnExitClicked();
    bool ControlsActive() const { return _controlsActive; }
    // The cannon whose sight the player looks through and steers; none in first person.
    static LaserCannon* InSight();

private:
    void Turn();
    void Crosshair();
    void FollowCamera();
    void ReadInput();
    void ClickTest();
    // Lit while a click, Cross or tap would take the cannon: with a crosshair, while it is on the cannon.
    void UpdateHighlight();
    void SetHighlighted(bool state);
    bool RayHitsMe(const engine::Vector3& screenPoint) const;
    void SetZonesEnabled(bool state);
    void SubscribeOverlay();
    void UnsubscribeOverlay();
    void SubscribeTap();
    void UnsubscribeTap();
    engine::Routine IE_PanCamera(bool panIn);
    engine::Routine IE_SetControlsActive(bool state, float delay);
    engine::Routine IE_Raise(float delay);

    std::string _highlightTargetTag;
    engine::Coroutine _pan;
    engine::Coroutine _controlsDelay;
    engine::Coroutine _raise;
};
