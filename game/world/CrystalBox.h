#pragma once
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/rendering/Renderer.h"
#include "game/effects/SoundSource.h"
#include "game/input/IPickable.h"
#include "game/ui/UIScale.h"
#include "game/world/OnTriggerEvent.h"

// A glowing crate the player carries in front of the camera and sets on pressure zones. It shatters in
// a destroying zone and then removes itself, for the level script to spawn a new one.
class CrystalBox : public engine::Behaviour, public IPickable {
    TARNEL_OBJECT(CrystalBox)
public:
    static constexpr float PickRate = 3;
    static constexpr float FollowGain = 15;
    static constexpr float SelectedGlow = 2.15f;
    static constexpr int RayEveryFrames = 6;
    static constexpr float ImpactQuiet = 0.5f;
    static constexpr float MuteDelay = 1;
    static constexpr float FixDelay = 2.5f;
    static constexpr float ShrinkDelay = 1.3f;
    static constexpr float ShatterSoundDelay = 0.5f;
    static constexpr float RemoveDelay = 2.5f;
    static constexpr float ShatterImpulse = 15;

    engine::Ref<UIScale> _selectionScale;
    engine::Ref<engine::MeshRenderer> _selectionMesh;
    engine::Ref<engine::Collider> _selectionCollider;
    engine::Ref<engine::BoxCollider> _boxCollider;
    engine::Ref<OnTriggerEvent> _proximityTrigger;
    float _particlesDelay = 1.5f;
    engine::Ref<engine::GameObject> _spawnParticles;
    engine::Ref<engine::GameObject> _explosionParticles;
    engine::Ref<UIScale> _scaleEffect;
    engine::Ref<SoundSource> _myAudio;
    engine::Ref<SoundSource> _myHitAudio;
    std::shared_ptr<const engine::AudioClip> _spawnClip;
    std::shared_ptr<const engine::AudioClip> _destroyClip;
    bool _keepInteractable = false;

    engine::Action OnDestroyed;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    // Refused in the first third of a second after a pick-up, unless the box is shattering.
    void Drop() override;
    // Lets go whatever the pick-up timer says (a portal takes the player away).
    void ForceDrop();
    void OnTouchUIClick();
    // A carried box that is disabled is let go, so that it falls where it is rather than float on.
    void SetDisabled(bool state);
    void SetKeepInteractable(bool state) { _keepInteractable = state; }
    void SetCanPlaySpawnAudio(bool state) { _canPlaySpawn = state; }
    engine::Vector3 GetDirection() const { return _direction; }

    bool IsPicked() const { return _isPicked; }
    bool IsSelected() const { return _isSelected; }
    bool IsInteractable() const { return _isInteractable; }
    bool IsActive() const { return _isActive; }
    bool IsDestroyed() const { return _isDestroyed; }

private:
    void PickUp();
    bool IsCarriedByPlayer() const;
    bool FollowedByOverlay() const;
    void Shatter();
    void SetSelected(bool selected);
    bool CentreRayHitsSelection() const;
    void OnProximityEnter(engine::Collider* other);
    void OnProximityExit(engine::Collider* other);
    void SubscribeOverlay(bool subscribe);
    // Runs after the wait unless this box is gone by then.
    void Later(float wait, void (CrystalBox::*step)());
    void MuteImpacts();
    void FixInPlace();
    void ShrinkAway();
    void PlayShatterSound();
    void Remove();

    engine::Vector3 _direction{0, 0, 0};
    engine::Vector3 _lastPos{0, 0, 0};
    float _timer = 0;
    bool _isParticlesActivated = false;
    bool _isDestroyed = false;
    bool _isInteractable = false;
    bool _isPicked = false;
    bool _isSelected = false;
    bool _lastSelectedState = false;
    bool _canPlaySpawn = true;
    bool _isActive = false;
    engine::Ref<engine::Rigidbody> _rigidbody;
    double _timestamp = 0;
    float _pickTimer = 0;
    int _frameCounter = 0;
    bool _overlaySubscribed = false;
};
