/*
 * Runs a plate that works once: a tagged collider arms it, a delay runs down, then blockers
 * vanish, the plate moves and the camera may fly to a target. OnTriggerEnter sets isTriggered, and
 * Update carries the rest across frames until isCompleted stops it. The camera routines run beside
 * Update and share the first-person pose kept in GameGUI, which must be saved before the view
 * first moves. SetTriggerCompleted puts a finished plate in place without action, sound or camera.
 */
#include "game/world/Trigger.h"

#include <algorithm>

#include "engine/rendering/Camera.h"
#include "engine/time/Clock.h"
#include "game/input/PlayerController.h"
#include "game/ui/CameraDirector.h"
#include "game/ui/GameGUI.h"
#include "game/world/SceneColor.h"
#include "game/world/WorldSounds.h"

TARNEL_REGISTER(Trigger, engine::Behaviour) {
    t.Field("activationParticles", &Trigger::activationParticles)
        .Field("activationCameraTarget", &Trigger::activationCameraTarget)
        .Optional()
        .Field("completionCameraTarget", &Trigger::completionCameraTarget)
        .Optional()
        .Field("triggerTag", &Trigger::triggerTag)
        .Field("targetTransition", &Trigger::targetTransition)
        .Field("_noAnimations", &Trigger::_noAnimations)
        .Field("_triggerCollider", &Trigger::_triggerCollider)
        .Optional()
        .Field("blockers", &Trigger::blockers)
        .Field("triggerDelay", &Trigger::triggerDelay);
    t.Method("SetTriggerCompleted", &Trigger::SetTriggerCompleted);
}

namespace {

// Without a GUI the progress stays linear. The clamp catches the last frame, where t can pass 1: a
// linear 1.02 becomes 1.
float Ease(float t) {
    const GameGUI* gui = GameGUI::Instance();
    return engine::Clamp01(gui ? gui->lerpCurve.Evaluate(t) : t);
}

void SaveFirstPersonPose(const engine::Transform& camera) {
    if (GameGUI* gui = GameGUI::Instance()) {
        gui->_originalCameraPosition = camera.position();
        gui->_originalCameraRotation = camera.rotation();
    }
}

void SwitchControlsOff() {
    if (PlayerController* player = PlayerController::Instance()) player->SetControlsState(false, true);
}

} // namespace

void Trigger::Awake() {
    _myRenderer = GetComponent<engine::MeshRenderer>();
    originalPosition = transform()->position();
    // Read once, so the end point stays fixed even if the marker moves along with the plate.
    targetPosition = targetTransition ? targetTransition->position() : originalPosition;
}

void Trigger::OnTriggerEnter(engine::Collider* other) {
    if (isTriggered || !other->CompareTag(triggerTag)) return;
    isTriggered = true;
    if (_triggerCollider) _triggerCollider->SetEnabled(false);
    if (activationCameraTarget) {
        isUpdatingActivationCamera = true;
        StartCoroutine(IE_LookCamera(activationCameraTarget));
    }
}

void Trigger::Update() {
    if (!isTriggered || isCompleted) return;
    const float dt = engine::Time::DeltaTime();
    // The configured delay is itself the countdown and is used up. With 0.5 and frames of 0.2
    // seconds it goes to 0.3, 0.1 and -0.1, so the third frame fires.
    triggerDelay -= dt;
    if (triggerDelay >= 0) return;

    // The flag guards more than the sound: it keeps this whole block to one run. Blockers go
    // first, so TriggerAction listeners find them already inactive.
    if (!triggerSound) {
        RemoveBlockers();
        if (!_noAnimations) {
            if (activationParticles) activationParticles->Play();
            WorldSounds::PlayStoneTrigger();
        }
        triggerSound = true;
        TriggerAction.Invoke();
    }

    // The timer adds plain seconds with no divisor, so going from 0 to 1 takes one second.
    if (timer < 1) timer += dt;
    // Without animations the plate keeps its position and colour and finishes in the same frame it
    // fires.
    if (_noAnimations) {
        timer = 1;
        isCompleted = true;
    } else {
        const float p = std::min(timer, 1.0f);
        transform()->SetPosition(engine::Slerp(originalPosition, targetPosition, p));
        SceneColor::Set(
            _myRenderer.Get(), 1,
            engine::Color::Lerp(SceneColor::Get(_myRenderer.Get(), 1), engine::Color::Black(), p));
    }

    if (timer < 1) return;
    // A plate that is down is done, with or without a camera flight to show what it opened.
    isCompleted = true;
    if (!isUpdatingCompletionCamera && completionCameraTarget) {
        isUpdatingCompletionCamera = true;
        // The second argument tells the flight whether a turn on entry was configured, which
        // decides who saves the player's pose.
        StartCoroutine(IE_PanCamera(completionCameraTarget, static_cast<bool>(activationCameraTarget)));
    }
}

// False is ignored, so this cannot reset a plate. Setting both flags makes OnTriggerEnter and
// Update return early, which is why a restored plate does not invoke TriggerAction.
void Trigger::SetTriggerCompleted(bool state) {
    if (!state) return;
    RemoveBlockers();
    if (_triggerCollider) _triggerCollider->SetEnabled(false);
    isCompleted = true;
    isTriggered = true;
    transform()->SetPosition(targetPosition);
    SceneColor::Set(_myRenderer.Get(), 1, engine::Color::Black());
}

void Trigger::RemoveBlockers() {
    for (const auto& blocker : blockers)
        if (blocker) blocker->SetActive(false);
}

engine::Routine Trigger::IE_LookCamera(engine::Ref<engine::Transform> target) {
    if (CameraDirector* director = CameraDirector::Instance()) director->IsCameraCinematic(true);
    engine::Camera* camera = CameraDirector::PlayerCamera();
    engine::Ref<engine::Transform> view = camera ? camera->transform() : nullptr;
    if (!view || !target) {
        // Cleared on this exit too, or the flag would go on reporting a turn that never began.
        isUpdatingActivationCamera = false;
        co_return;
    }
    SaveFirstPersonPose(*view);
    const engine::Quaternion from = view->rotation();
    // The camera turns on the spot: only the direction to the target counts, and it is taken once
    // before the loop.
    const engine::Quaternion to = engine::LookRotation(target->position() - view->position());
    SwitchControlsOff();
    float t = 0;
    while (t < 1) {
        co_await engine::WaitForEndOfFrame();
        t += engine::Time::DeltaTime() / CameraTurnDuration;
        // The view is fetched again each frame because the camera may disappear while the routine
        // waits.
        if (engine::Transform* v = view.Get()) v->SetRotation(engine::Slerp(from, to, Ease(t)));
    }
    isUpdatingActivationCamera = false;
}

engine::Routine Trigger::IE_PanCamera(engine::Ref<engine::Transform> target, bool startSelf) {
    engine::Camera* camera = CameraDirector::PlayerCamera();
    engine::Ref<engine::Transform> view = camera ? camera->transform() : nullptr;
    if (!view || !target) co_return;
    // A turn on entry has stored the player's own pose already.
    if (!startSelf) SaveFirstPersonPose(*view);
    // Both ends of the flight are fixed here, so a target that moves during the flight is not
    // followed.
    const engine::Vector3 fromPosition = view->position();
    const engine::Quaternion fromRotation = view->rotation();
    const engine::Vector3 toPosition = target->position();
    const engine::Quaternion toRotation = target->rotation();
    SwitchControlsOff();
    float t = 0;
    while (t < 1) {
        co_await engine::WaitForEndOfFrame();
        t += engine::Time::DeltaTime() / CameraFlightDuration;
        const float k = Ease(t);
        if (engine::Transform* v = view.Get())
            v->SetPositionAndRotation(engine::Lerp(fromPosition, toPosition, k),
                                      engine::Slerp(fromRotation, toRotation, k));
    }
    isUpdatingActivationCamera = false;
}
