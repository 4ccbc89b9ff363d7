/*
 * Drives the player in first person. Update runs per frame: it turns the view, latches a jump
 * press and notices landings. FixedUpdate runs per physics step: it reads the move input, eases
 * the direction, applies jump or gravity, moves the capsule, then advances footsteps and camera
 * bob. The two meet in m_Jump, m_Jumping and m_MoveDir.y, so a change to one has to be checked
 * against the other. ProgressStepCycle, UpdateCameraPosition and PlayFootStepAudio use the capsule
 * without a test, because FixedUpdate has already made it.
 */
#include "game/input/FirstPersonController.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/math/Random.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/time/Clock.h"
#include "game/input/InputManager.h"

TARNEL_REGISTER(FirstPersonController, Behaviour) {
    t.Field("m_WalkSpeed", &FirstPersonController::m_WalkSpeed)
        .Field("m_RunSpeed", &FirstPersonController::m_RunSpeed)
        .Field("m_RunstepLenghten", &FirstPersonController::m_RunstepLenghten)
        .Field("m_JumpSpeed", &FirstPersonController::m_JumpSpeed)
        .Field("m_StickToGroundForce", &FirstPersonController::m_StickToGroundForce)
        .Field("m_GravityMultiplier", &FirstPersonController::m_GravityMultiplier)
        .Field("m_MouseLook", &FirstPersonController::m_MouseLook)
        .Field("m_UseFovKick", &FirstPersonController::m_UseFovKick)
        .Field("m_FovKick", &FirstPersonController::m_FovKick)
        .Field("m_UseHeadBob", &FirstPersonController::m_UseHeadBob)
        .Field("m_HeadBob", &FirstPersonController::m_HeadBob)
        .Field("m_JumpBob", &FirstPersonController::m_JumpBob)
        .Field("m_StepInterval", &FirstPersonController::m_StepInterval)
        .Field("m_FootstepSounds", &FirstPersonController::m_FootstepSounds)
        .Field("m_rockSounds", &FirstPersonController::m_rockSounds)
        .Field("m_grassSounds", &FirstPersonController::m_grassSounds)
        .Field("m_woodSounds", &FirstPersonController::m_woodSounds)
        .Field("m_waterSounds", &FirstPersonController::m_waterSounds)
        .Field("m_laserSounds", &FirstPersonController::m_laserSounds)
        .Field("m_sonarSounds", &FirstPersonController::m_sonarSounds)
        .Field("m_JumpSound", &FirstPersonController::m_JumpSound)
        .Field("m_LandSound", &FirstPersonController::m_LandSound)
        .Field("_pickPivotJoint", &FirstPersonController::_pickPivotJoint)
        .Field("_canMove", &FirstPersonController::_canMove);
}

namespace {

// The player's own camera is the scene's main camera; it is searched among the children first because
// cameras join the main-camera lookup only once enabled, after the player is created.
engine::Camera* FindPlayerCamera(const engine::GameObject& player) {
    for (engine::Camera* camera : player.GetComponentsInChildren<engine::Camera>(true))
        if (camera->CompareTag("MainCamera")) return camera;
    return engine::Camera::main();
}

// An exact test on all three axes, so falling counts as moving too.
bool Moving(const engine::CharacterController& mover) {
    engine::Vector3 v = mover.velocity();
    return v.x != 0 || v.y != 0 || v.z != 0;
}

} // namespace

void FirstPersonController::Awake() {
    m_CharacterController = GetComponent<engine::CharacterController>();
    m_AudioSource = GetComponent<SoundSource>();
    m_Camera = FindPlayerCamera(*gameObject());
    if (engine::Camera* camera = m_Camera.Get()) {
        // Taken before any bob has moved the camera; UpdateCameraPosition and ResetCameraTransform
        // use it as the rest position.
        m_OriginalCameraPosition = camera->transform()->localPosition();
        m_FovKick.Setup(camera);
        m_HeadBob.Setup(camera->transform(), m_StepInterval);
        m_MouseLook.Init(transform(), camera->transform());
    } else {
        engine::Log::Error("FirstPersonController on '" + gameObject()->name + "' has no camera");
    }
    m_StepCycle = 0;
    m_NextStep = 0;
    m_Jumping = false;
    m_IsWalking = true;
}

void FirstPersonController::OnEnable() {
    // A jump asked for before the controls went off (Space also enters puzzles) must not fire later.
    m_Jump = false;
}

void FirstPersonController::OnDisable() {
    m_Jump = false;
    UpdatePointerLock(false);
}

// Update calls this every frame, so a switch to or from keyboard and mouse takes effect while
// playing. Without an input manager the pointer stays free.
void FirstPersonController::UpdatePointerLock(bool firstPersonControls) {
    // With the pointer free, mouse look would stop at the screen edge.
    InputManager* input = firstPersonControls ? InputManager::Instance() : nullptr;
    engine::Input::Current().SetRelativeMouseMode(input &&
                                                  input->CurrentInput() == InputTypes::KeyboardAndMouse);
}

void FirstPersonController::Update() {
    UpdatePointerLock(true);
    engine::Camera* camera = m_Camera.Get();
    if (!customRotation && camera) m_MouseLook.LookRotation(transform(), camera->transform());

    engine::CharacterController* mover = m_CharacterController.Get();
    bool grounded = mover && mover->isGrounded();
    // Without the host's input manager (a chapter scene on its own) the player takes no input at all.
    if (!m_Jump && InputManager::Instance()) m_Jump = engine::Input::GetButtonDown("Jump");

    // First frame on the ground after being in the air: the landing dip starts and the fall speed
    // is cleared.
    if (!m_PreviouslyGrounded && grounded) {
        StartCoroutine(m_JumpBob.IE_DoBobCycle());
        m_MoveDir.y = 0;
        m_Jumping = false;
    }
    // The player left the ground without a jump, as when walking off a ledge. The downward speed
    // that held him to the ground is cleared, so the fall starts from zero.
    if (!grounded && !m_Jumping && m_PreviouslyGrounded) m_MoveDir.y = 0;
    m_PreviouslyGrounded = grounded;

    // Counts down the pause begun by PauseRotationUpdate. The look above is tested before the
    // count, so the frame that reaches 0 still skips it.
    if (frameDelay > 0) {
        --frameDelay;
        if (frameDelay == 0) {
            customRotation = false;
            frameDelay = -1;
            ReInitMouseLook();
        }
    }
}

void FirstPersonController::FixedUpdate() {
    engine::CharacterController* mover = m_CharacterController.Get();
    if (!mover) return;
    // Has to come first: it fills m_Input and m_IsWalking, which the rest of the step relies on.
    float speed = GetInput();
    engine::Vector3 desiredMove = transform()->forward() * m_Input.y + transform()->right() * m_Input.x;
    // Without input the eased direction is dropped at once, so the player stops without gliding.
    if (m_Input.x == 0 && m_Input.y == 0) _currentDesiredMove = engine::kVectorZero;

    // The capsule rests against walls at its full radius; a cast that wide would graze the wall in
    // front and turn the move into it, so it is narrowed by the skin.
    auto ground =
        engine::Physics::SphereCast(transform()->position(), mover->radius - mover->skinWidth,
                                    engine::kVectorDown, mover->height / 2, engine::kAllLayers, false);
    // Bends the direction along the slope underfoot. Only x and z are used below, so straight up a
    // 45 degree slope the horizontal part is about 0.707 of the speed.
    if (ground) desiredMove = engine::ProjectOnPlane(desiredMove, ground->normal);
    // Takes out the length of the input: a stick pushed to 0.5 moves as fast as one pushed to 1.
    desiredMove = engine::NormalizeSafe(desiredMove);
    // Closes a fixed share of the gap each physics step. A share of 0.25 would give 0.25, then
    // 0.4375 of the full direction.
    _currentDesiredMove = engine::Lerp(_currentDesiredMove, desiredMove, MoveEase);

    m_MoveDir.x = _currentDesiredMove.x * speed;
    m_MoveDir.z = _currentDesiredMove.z * speed;
    float dt = engine::Time::FixedDeltaTime();
    if (mover->isGrounded()) {
        // A steady downward speed keeps the capsule in contact when the ground drops away; a jump
        // overrides it below.
        m_MoveDir.y = -m_StickToGroundForce;
        // The press was latched in Update because a button-down lasts one frame, and a physics
        // step need not fall in that frame. Clearing it here gives one jump per press.
        if (m_Jump) {
            m_MoveDir.y = m_JumpSpeed;
            if (SoundSource* source = m_AudioSource.Get(); source && m_JumpSound)
                source->Source().PlayOneShot(m_JumpSound);
            m_Jump = false;
            m_Jumping = true;
        }
    } else {
        // A press in mid-air is not kept for the landing.
        m_Jump = false;
        // Used only when there is no physics system to ask.
        engine::Vector3 gravity{0, -9.81f, 0};
        if (engine::PhysicsSystem* physics = engine::PhysicsSystem::Current())
            gravity = physics->world().Gravity();
        // Fall speed builds up over the steps. With gravity -9.81, a multiplier of 2 and steps of
        // 0.02 s, each step adds about -0.39.
        m_MoveDir += gravity * m_GravityMultiplier * dt;
    }
    // Contacts reported by the move push with the speed the player came in with.
    _velocityBeforeMove = mover->velocity();
    m_CollisionFlags = mover->Move(m_MoveDir * dt);
    // The move's contact handlers may have destroyed or disabled the player.
    if (!m_CharacterController || !isActiveAndEnabled()) return;

    ProgressStepCycle(speed);
    UpdateCameraPosition(speed);
}

float FirstPersonController::GetInput() {
    InputManager* input = InputManager::Instance();
    float horizontal = 0, vertical = 0;
    // _canMove holds back only the axes; the run inputs below still change m_IsWalking and the
    // returned speed.
    if (_canMove && input) {
        horizontal = input->GetMoveAxisX();
        vertical = input->GetMoveAxisY();
    }
    horizontal = engine::Clamp(horizontal, -1.0f, 1.0f);
    vertical = engine::Clamp(vertical, -1.0f, 1.0f);

    bool wasWalking = m_IsWalking;
    bool running = engine::Input::GetKey(engine::KeyCode::LeftShift) ||
                   (input && (input->GetButtonDown(SimpleJoystickButton::L1) ||
                              input->GetMoveJoystickSecondaryZoneDown()));
    m_IsWalking = !running;
    float speed = m_IsWalking ? m_WalkSpeed : m_RunSpeed;

    m_Input = engine::Vector2(horizontal, vertical);
    // Cuts a diagonal down to length 1: (1, 1) becomes about (0.707, 0.707). Shorter input is left
    // as it is.
    if (glm::length(m_Input) > 1) m_Input = glm::normalize(m_Input);

    engine::CharacterController* mover = m_CharacterController.Get();
    // The view kick plays only on a change between walking and running, and only while the capsule
    // moves, so pressing run at a standstill starts none.
    if (m_IsWalking != wasWalking && m_UseFovKick && mover && Moving(*mover)) {
        // Only the kick itself is replaced; a landing dip in progress runs on.
        StopCoroutine(_fovKick);
        _fovKick = StartCoroutine(m_IsWalking ? m_FovKick.IE_FOVKickDown() : m_FovKick.IE_FOVKickUp());
    }
    return speed;
}

// Adds up distance from the real speed plus the chosen speed, and plays a step each time the sum
// passes m_NextStep. At 5 for both, with steps of 0.02 s, each physics step adds 0.2, so an
// interval of 5 takes about 25 of them. Both counters start at 0, so the first moving step sounds
// at once.
void FirstPersonController::ProgressStepCycle(float speed) {
    engine::CharacterController* mover = m_CharacterController.Get();
    if (Moving(*mover) && (m_Input.x != 0 || m_Input.y != 0)) {
        float stride = speed * (m_IsWalking ? 1.0f : m_RunstepLenghten);
        m_StepCycle += (glm::length(mover->velocity()) + stride) * engine::Time::FixedDeltaTime();
    }
    // Written as a negated test so that equal values, as at the start, give no sound.
    if (!(m_StepCycle > m_NextStep)) return;
    m_NextStep = m_StepCycle + m_StepInterval;
    PlayFootStepAudio();
}

void FirstPersonController::UpdateCameraPosition(float speed) {
    engine::Camera* camera = m_Camera.Get();
    if (!m_UseHeadBob || !camera) return;
    engine::Transform* cameraTransform = camera->transform();
    engine::CharacterController* mover = m_CharacterController.Get();
    engine::Vector3 position;
    if (Moving(*mover) && mover->isGrounded()) {
        float stride = speed * (m_IsWalking ? 1.0f : m_RunstepLenghten);
        // Uses the same sum as ProgressStepCycle; change both together to keep bob and footsteps
        // in time.
        position =
            m_HeadBob.DoHeadBob(glm::length(mover->velocity()) + stride, engine::Time::FixedDeltaTime());
        position.y -= m_JumpBob.Offset();
    } else {
        // Standing or in the air, x and z stay where the bob left them and only the height returns
        // to rest, less the landing dip.
        position = cameraTransform->localPosition();
        position.y = m_OriginalCameraPosition.y - m_JumpBob.Offset();
    }
    cameraTransform->SetLocalPosition(position);
}

void FirstPersonController::PlayFootStepAudio() {
    engine::CharacterController* mover = m_CharacterController.Get();
    if (!mover->isGrounded()) return;
    // Everything except these two layers, so hint and audio volumes under the player do not hide
    // the ground. Worked out once, on the first step.
    static const int mask = ~engine::LayerMask::GetMask({"Hint", "Audio"});
    auto hit = engine::Physics::Raycast(transform()->position(), engine::kVectorDown, FootstepRayLength,
                                        static_cast<uint32_t>(mask));
    if (hit && hit->gameObject) {
        const std::string& tag = hit->gameObject->tag;
        // Sonar ground makes no ordinary footstep; its clips are played through PlaySonarSound.
        if (tag == "GroundSonar") return;
        struct Ground {
            const char* tag;
            GroundType type;
            SoundClips FirstPersonController::*set;
        };
        static const Ground grounds[] = {
            {"GroundRock", GroundType::rock, &FirstPersonController::m_rockSounds},
            {"GroundGrass", GroundType::grass, &FirstPersonController::m_grassSounds},
            {"GroundWood", GroundType::wood, &FirstPersonController::m_woodSounds},
            {"GroundWater", GroundType::water, &FirstPersonController::m_waterSounds},
            {"GroundLaser", GroundType::laser, &FirstPersonController::m_laserSounds},
        };
        // A known tag switches the clip set and remembers the type. With another tag, or no hit at
        // all, the set chosen last goes on playing.
        for (const Ground& g : grounds) {
            if (tag != g.tag || g.type == m_groundType) continue;
            _footsteps = &(this->*g.set);
            m_groundType = g.type;
        }
    }
    PlayFromSet(*_footsteps);
}

void FirstPersonController::PlaySonarSound() {
    PlayFromSet(m_sonarSounds);
}

// Plays a random clip without repeating the last one. Slot 0 holds the clip just played and the
// pick starts at 1: from a, b, c a pick of 2 plays c and leaves c, b, a, so the next pick is b or
// a. The swap reorders the member list itself.
void FirstPersonController::PlayFromSet(SoundClips& set) {
    SoundSource* source = m_AudioSource.Get();
    if (!source || set.empty()) return;
    // One clip has nothing to alternate with; it is played every time.
    if (set.size() == 1) {
        if (set[0]) source->Source().PlayOneShot(set[0]);
        return;
    }
    int n = engine::Random::Range(1, static_cast<int>(set.size()));
    auto i = static_cast<size_t>(n);
    if (set[i]) source->Source().PlayOneShot(set[i]);
    std::swap(set[i], set[0]);
}

void FirstPersonController::OnControllerColliderHit(const engine::ControllerColliderHit& hit) {
    engine::Rigidbody* body = hit.collider ? hit.collider->attachedRigidbody() : nullptr;
    // Fixed colliders and kinematic bodies are not pushed, nor is anything tagged CrystalBox.
    if (!body || body->isKinematic || hit.collider->CompareTag("CrystalBox")) return;
    // Decided by this contact, not by the flags of the whole move: what holds the player up is not
    // pushed, even while a wall is touched in the same move.
    engine::CharacterController* mover = m_CharacterController.Get();
    // The y of a unit normal is the cosine of the slope angle. With a limit of 45 degrees the
    // bound is about 0.707: a floor with y = 1 is not pushed, a wall with y = 0 is.
    float standable = std::cos(engine::kDeg2Rad * (mover ? mover->slopeLimit : 45.0f));
    if (hit.normal.y >= standable) return;
    body->AddForceAtPosition(_velocityBeforeMove * PushFactor, hit.point, engine::ForceMode::Impulse);
}

// Lets other code turn the player without mouse look overriding it. With a count of 2, two Updates
// skip the look, the second one re-initialises it from the transforms as they then stand, and the
// third looks again. A new call restarts the count.
void FirstPersonController::PauseRotationUpdate() {
    customRotation = true;
    frameDelay = RotationPauseFrames;
}

void FirstPersonController::ReInitMouseLook() {
    if (engine::Camera* camera = m_Camera.Get()) m_MouseLook.Init(transform(), camera->transform());
}

void FirstPersonController::ResetCameraTransform() {
    if (engine::Camera* camera = m_Camera.Get())
        camera->transform()->SetLocalPosition(m_OriginalCameraPosition);
}

// Switches only the capsule; this behaviour itself stays enabled.
void FirstPersonController::SetCharacterControllerActive(bool state) {
    if (engine::CharacterController* mover = m_CharacterController.Get()) mover->SetEnabled(state);
}

void FirstPersonController::SetPickedItem(bool state) {
    int layer = engine::LayerMask::NameToLayer(state ? "IgnorePickable" : "Default");
    // A negative index means the layer name is not defined; the object then keeps its layer.
    if (layer >= 0) gameObject()->layer = layer;
}
