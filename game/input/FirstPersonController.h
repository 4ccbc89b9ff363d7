#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/rendering/Camera.h"
#include "game/effects/SoundSource.h"
#include "game/input/GroundType.h"
#include "game/input/MouseLook.h"
#include "game/input/PlayerCameraEffects.h"

using SoundClips = std::vector<std::shared_ptr<const engine::AudioClip>>;

// The player in a chapter scene: walks and runs on its character controller with the move input,
// jumps, falls, bobs the camera, plays footsteps by the ground's tag, pushes loose bodies and turns
// with the look input through its MouseLook.
class FirstPersonController : public engine::Behaviour {
    TARNEL_OBJECT(FirstPersonController)
public:
    static constexpr float MoveEase = 0.15f;
    static constexpr float FootstepRayLength = 5;
    static constexpr float PushFactor = 0.1f;
    static constexpr int RotationPauseFrames = 3;

    bool m_IsWalking = true;
    float m_WalkSpeed = 3;
    float m_RunSpeed = 6;
    float m_RunstepLenghten = 0.6f;
    float m_JumpSpeed = 5;
    float m_StickToGroundForce = 5;
    float m_GravityMultiplier = 1.5f;
    MouseLook m_MouseLook;
    bool m_UseFovKick = true;
    FieldOfViewKick m_FovKick;
    bool m_UseHeadBob = true;
    HeadBob m_HeadBob;
    LandingBob m_JumpBob;
    float m_StepInterval = 3;
    SoundClips m_FootstepSounds;
    SoundClips m_rockSounds;
    SoundClips m_grassSounds;
    SoundClips m_woodSounds;
    SoundClips m_waterSounds;
    SoundClips m_laserSounds;
    SoundClips m_sonarSounds;
    std::shared_ptr<const engine::AudioClip> m_JumpSound;
    std::shared_ptr<const engine::AudioClip> m_LandSound;
    // Where a carried item hangs.
    engine::Ref<engine::Transform> _pickPivotJoint;
    // The tutorial coach switches movement off and on through this.
    bool _canMove = true;

    bool m_Jump = false;
    engine::Vector2 m_Input{0, 0};
    engine::Vector3 m_MoveDir{0, 0, 0};
    engine::CollisionFlags m_CollisionFlags = engine::CollisionFlags::None;
    bool m_PreviouslyGrounded = false;
    engine::Vector3 m_OriginalCameraPosition{0, 0, 0};
    float m_StepCycle = 0;
    float m_NextStep = 0;
    bool m_Jumping = false;
    bool customRotation = false;
    int frameDelay = 0;
    engine::Vector3 _currentDesiredMove{0, 0, 0};
    GroundType m_groundType = GroundType::rock;

    engine::Camera* M_Camera() const { return m_Camera.Get(); }
    engine::Transform* PickPivot() const { return _pickPivotJoint.Get(); }
    engine::CharacterController* Mover() const { return m_CharacterController.Get(); }
    SoundSource* AudioSource() const { return m_AudioSource.Get(); }

    void PauseRotationUpdate();
    void ReInitMouseLook();
    void ResetCameraTransform();
    void SetCameraSmooth(bool state) { m_MouseLook.smooth = state; }
    void SetCharacterControllerActive(bool state);
    // Puts the player where carried items do not collide with it while one is held.
    void SetPickedItem(bool state);
    void PlaySonarSound();
    void SetMoveState(bool state) { _canMove = state; }
    void SetRunSpeed(float speed) { m_RunSpeed = speed; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void FixedUpdate() override;
    void OnControllerColliderHit(const engine::ControllerColliderHit& hit) override;

private:
    float GetInput();
    void ProgressStepCycle(float speed);
    void UpdateCameraPosition(float speed);
    void PlayFootStepAudio();
    void SelectGroundSet();
    // Plays a random clip of the set other than the one played last (kept at entry 0).
    void PlayFromSet(SoundClips& set);
    void UpdatePointerLock(bool firstPersonControls);

    engine::Ref<engine::Camera> m_Camera;
    engine::Ref<engine::CharacterController> m_CharacterController;
    engine::Ref<SoundSource> m_AudioSource;
    engine::Coroutine _fovKick;
    engine::Vector3 _velocityBeforeMove{0, 0, 0};
    // The footstep set in use: the designer's first set, then the set of the last ground walked on.
    SoundClips* _footsteps = &m_FootstepSounds;
};
