/*
 * Drives the player's camera through coroutines that share three things: the cinematic flag, the
 * pose saved in GameGUI and the handle of the current look. A look or peek saves the pose only
 * when it begins outside a cinematic, takes the controls, moves the camera, and may then return to
 * that pose. The flag's setter plays the bars and hides the hints. Shakes work apart from the
 * routines: CheckCameraShake picks an offset and LateUpdate lays it over the final rotation,
 * remembering the unshaken one.
 */
#include "game/ui/CameraDirector.h"

#include <cmath>

#include "engine/math/Random.h"
#include "engine/rendering/Camera.h"
#include "engine/time/Clock.h"
#include "game/input/PlayerController.h"
#include "game/ui/GameGUI.h"

namespace {

// One frame's share of a timed move; a zero duration ends the move at once, even while paused.
float Step(float duration, float deltaTime) {
    // With a duration of 0.5 s and frames of 0.125 s each frame adds 0.25, so the move takes four
    // frames.
    return duration > 0 ? deltaTime / duration : 1.0f;
}

// The sum of steps can pass 1 on the last frame, and the curve may leave 0 to 1 as well; the clamp
// makes a move end on its end pose. Without a GameGUI the easing is linear, so 1.2 becomes 1.
float Ease(float t) {
    const GameGUI* gui = GameGUI::Instance();
    return engine::Clamp01(gui ? gui->lerpCurve.Evaluate(t) : t);
}

// Without a GameGUI the answer is no, so the routines that ask give the controls back.
bool SolvingPuzzle() {
    const GameGUI* gui = GameGUI::Instance();
    return gui && gui->IsSolvingPuzzle();
}

bool InGame() {
    const GameGUI* gui = GameGUI::Instance();
    return gui && gui->IsInGame();
}

void SetControls(bool state) {
    if (PlayerController* player = PlayerController::Instance()) player->SetControlsState(state, true);
}

engine::Vector3 SavedPosition() {
    const GameGUI* gui = GameGUI::Instance();
    return gui ? gui->_originalCameraPosition : engine::kVectorZero;
}

engine::Quaternion SavedRotation() {
    const GameGUI* gui = GameGUI::Instance();
    return gui ? gui->_originalCameraRotation : engine::QuaternionIdentity();
}

// A quaternion and its negative describe the same turn, hence the absolute value. The small
// tolerance absorbs rounding; two unit quaternions that match give a dot product of 1 or -1.
bool SameRotation(const engine::Quaternion& a, const engine::Quaternion& b) {
    return std::abs(glm::dot(a, b)) > 1.0f - 1e-6f;
}

} // namespace

TARNEL_REGISTER(CameraDirector, engine::Behaviour) {
    t.Field("cinematicsEffects", &CameraDirector::cinematicsEffects)
        .Field("_cinematicsCanvas", &CameraDirector::_cinematicsCanvas)
        .Field("_vignetteGO", &CameraDirector::_vignetteGO)
        .Field("_vignetteEffect", &CameraDirector::_vignetteEffect)
        .Field("fadeHints", &CameraDirector::fadeHints);
    // The casts pick one overload each: GoToFPSCamera also exists without a delay, and
    // IsCameraCinematic also as a getter.
    t.Method("GoToFPSCamera", static_cast<void (CameraDirector::*)(float)>(&CameraDirector::GoToFPSCamera))
        .Method("IsCameraCinematic",
                static_cast<void (CameraDirector::*)(bool)>(&CameraDirector::IsCameraCinematic))
        .Method("ResetCinematics", &CameraDirector::ResetCinematics);
}

// Gives null as soon as one link from player to controller to camera is absent, so callers test
// the result before they use it.
engine::Camera* CameraDirector::PlayerCamera() {
    PlayerController* player = PlayerController::Instance();
    FirstPersonController* fps = player ? player->controller.Get() : nullptr;
    return fps ? fps->M_Camera() : nullptr;
}

void CameraDirector::SetHintContainer(float alpha, bool interactable) {
    GameGUI* gui = GameGUI::Instance();
    engine::CanvasGroup* group = gui ? gui->_helpContainerCanvasGroup.Get() : nullptr;
    if (!group) return;
    group->alpha = alpha;
    group->interactable = interactable;
}

void CameraDirector::SavePose(const engine::Transform& camera) {
    GameGUI* gui = GameGUI::Instance();
    if (!gui) return;
    gui->_originalCameraPosition = camera.position();
    gui->_originalCameraRotation = camera.rotation();
}

// The flag changes before the bars play, so callbacks of an earlier play already see the new
// value. Setting the same value again does nothing more, which lets a look begin inside another
// cinematic without replaying the bars.
void CameraDirector::IsCameraCinematic(bool value) {
    const bool was = isCameraCinematic;
    isCameraCinematic = value;
    if (was == value) return;
    // The callbacks run later, when the director may be gone, so they hold a reference they can
    // test instead of a bare pointer.
    engine::Ref<CameraDirector> self(this);
    for (const auto& bar : cinematicsEffects) {
        UITransform* tween = bar.Get();
        if (!tween) continue;
        if (value) {
            if (InGame()) SetHintContainer(0, false);
            tween->Play(0, true, nullptr, nullptr, false);
            continue;
        }
        // The container comes back only if no new cinematic has begun by the time the bars are away.
        tween->Play(
            0, false, nullptr,
            [self] {
                // The flag is read here, when the bar has finished, and not when the play began.
                // If it went off and on again meanwhile, the container stays at alpha 0 and not
                // interactable.
                CameraDirector* director = self.Get();
                if (!director || !InGame()) return;
                const bool on = director->isCameraCinematic;
                SetHintContainer(on ? 0.0f : 1.0f, !on);
            },
            false);
    }
}

engine::Coroutine CameraDirector::LookAtTarget(engine::Transform* cameraTarget, float lookDuration,
                                               float lookTransitionDuration, float delay, Callback afterLook,
                                               bool goBackToFPS) {
    // The previous look ends at once, even if the new one still has a delay to wait out. A look
    // stopped this way never reaches its afterLook callback.
    if (_lookRoutine) StopCoroutine(_lookRoutine);
    _lookRoutine = StartCoroutine(IE_LookAtTarget(cameraTarget, lookDuration, lookTransitionDuration, delay,
                                                  std::move(afterLook), goBackToFPS));
    return _lookRoutine;
}

engine::Routine CameraDirector::IE_LookAtTarget(engine::Transform* cameraTarget, float lookDuration,
                                                float lookTransitionDuration, float delay, Callback afterLook,
                                                bool goBackToFPS) {
    // The target may be destroyed during the delay; the reference is tested afterwards, and
    // without a target the camera holds its start pose.
    engine::Ref<engine::Transform> target(cameraTarget);
    if (delay > 0) co_await engine::WaitForSeconds(delay);
    // Read after the delay and before the flag is set, as the next line would make it true in
    // every case.
    const bool wasCinematic = isCameraCinematic;
    IsCameraCinematic(true);
    engine::Camera* camera = PlayerCamera();
    engine::Ref<engine::Transform> cam(camera ? camera->transform() : nullptr);
    // Within a running cinematic the camera may be halfway through a pan. Saving then would
    // replace the first-person pose with that point, and the return would end there.
    if (!wasCinematic && cam) SavePose(*cam);

    const engine::Vector3 startPosition = cam ? cam->position() : engine::kVectorZero;
    const engine::Quaternion startRotation = cam ? cam->rotation() : engine::QuaternionIdentity();
    // The end pose is read once, so a target that moves during the look is not followed.
    const engine::Vector3 endPosition = target ? target->position() : startPosition;
    const engine::Quaternion endRotation = target ? target->rotation() : startRotation;
    SetControls(false);
    // The moves run inline, so stopping this routine stops the camera where it is.
    float t = 0;
    // The body runs before the test, so a duration of 0 still places the camera: the first step
    // makes t 1 and the weight reaches the end.
    do {
        t += Step(lookTransitionDuration, engine::Time::DeltaTime());
        const float w = Ease(t);
        // Fetched anew each frame, because the camera can disappear between two waits.
        if (engine::Transform* c = cam.Get())
            c->SetPositionAndRotation(engine::Lerp(startPosition, endPosition, w),
                                      engine::Lerp(startRotation, endRotation, w));
        co_await engine::WaitForEndOfFrame();
    } while (t < 1);
    co_await engine::WaitForSeconds(lookDuration);

    // Without the return the flag stays on and the controls stay off when the routine ends. The
    // caller then has to give the camera back, for example through GoToFPSCamera.
    if (goBackToFPS) {
        const engine::Vector3 savedPosition = SavedPosition();
        const engine::Quaternion savedRotation = SavedRotation();
        t = 0;
        do {
            t += Step(lookTransitionDuration, engine::Time::DeltaTime());
            const float w = Ease(t);
            if (engine::Transform* c = cam.Get())
                c->SetPositionAndRotation(engine::Lerp(endPosition, savedPosition, w),
                                          engine::Lerp(endRotation, savedRotation, w));
            co_await engine::WaitForEndOfFrame();
        } while (t < 1);
        // A puzzle view keeps the controls off, so they return here only when none is open.
        if (!SolvingPuzzle()) SetControls(true);
        IsCameraCinematic(false);
    }
    // Runs last: after a return the flag is already off, so the callback can begin a new cinematic
    // that saves its own pose.
    if (afterLook) afterLook();
}

void CameraDirector::PeekAtTarget(engine::Transform* cameraTarget, float lookDuration, float delay) {
    StartCoroutine(IE_PeekAtTarget(cameraTarget, lookDuration, delay, true));
}

engine::Routine CameraDirector::IE_PeekAtTarget(engine::Transform* cameraTarget, float lookDuration,
                                                float delay, bool fadeOut) {
    engine::Ref<engine::Transform> target(cameraTarget);
    if (delay > 0) co_await engine::WaitForSeconds(delay);
    // The running look is stopped only once the delay is over, so it carries on until the cut.
    // Stopping it before the camera is set keeps the two from writing different poses.
    if (_lookRoutine) StopCoroutine(_lookRoutine);
    _lookRoutine = {};
    const bool wasCinematic = isCameraCinematic;
    IsCameraCinematic(true);
    engine::Camera* camera = PlayerCamera();
    engine::Ref<engine::Transform> cam(camera ? camera->transform() : nullptr);
    // A peek that interrupts a look keeps the pose saved by that look, so it goes back to first
    // person and not to the middle of the pan.
    if (!wasCinematic && cam) SavePose(*cam);

    SetControls(false);
    if (cam && target) cam->SetPositionAndRotation(target->position(), target->rotation());
    co_await engine::WaitForSeconds(lookDuration);
    // The cover gets its half second to come up before the camera jumps back, and is taken away
    // only after the jump. Both waits also run when no cover is assigned.
    if (fadeOut) {
        FadeHint(0, true);
        co_await engine::WaitForSeconds(PeekFadeWait);
    }
    if (engine::Transform* c = cam.Get()) c->SetPositionAndRotation(SavedPosition(), SavedRotation());
    if (!SolvingPuzzle()) SetControls(true);
    if (fadeOut) {
        FadeHint(0, false);
        co_await engine::WaitForSeconds(PeekFadeWait);
    }
    IsCameraCinematic(false);
}

void CameraDirector::GoToFPSCamera(float delay) {
    // The flag goes on before the delay, so the bars do not wait for the move. No pose is saved
    // here; the camera goes to the one saved last, so a look or another pan must have stored it
    // first.
    IsCameraCinematic(true);
    StartCoroutine(IE_GoToFPSCamera(delay));
}

engine::Routine CameraDirector::IE_GoToFPSCamera(float delay) {
    if (delay > 0) co_await engine::WaitForSeconds(delay);
    engine::Camera* camera = PlayerCamera();
    engine::Ref<engine::Transform> cam(camera ? camera->transform() : nullptr);
    // The start is read after the delay, so the move sets out from wherever the camera is by then.
    const engine::Vector3 startPosition = cam ? cam->position() : engine::kVectorZero;
    const engine::Quaternion startRotation = cam ? cam->rotation() : engine::QuaternionIdentity();
    const engine::Vector3 endPosition = SavedPosition();
    const engine::Quaternion endRotation = SavedRotation();
    float t = 0;
    do {
        t += Step(ReturnDuration, engine::Time::DeltaTime());
        const float w = Ease(t);
        // Straight back to the saved point: interpolating the position vectors' directions would swing
        // the camera round the world origin.
        if (engine::Transform* c = cam.Get())
            c->SetPositionAndRotation(engine::Lerp(startPosition, endPosition, w),
                                      engine::Slerp(startRotation, endRotation, w));
        co_await engine::WaitForEndOfFrame();
    } while (t < 1);
    // Unlike the looks and peeks, this gives the controls back without asking whether a puzzle is
    // open.
    SetControls(true);
    IsCameraCinematic(false);
}

void CameraDirector::CameraShake(float shakeAmount, float decreasePerFrame, bool constant) {
    // With no shake running both values are taken as given, whatever constant says, so leftovers
    // of an earlier shake do not count.
    if (!cameraShake) {
        shakeInt = shakeAmount;
        decrease = decreasePerFrame;
        cameraShake = true;
        return;
    }
    // With a shake at 2 running, a call with 1 gives 3, or 1 if constant is set. A decay of 0.05
    // against a running 0.1 leaves 0.05, while 0.2 would leave 0.1.
    shakeInt = constant ? shakeAmount : shakeInt + shakeAmount;
    if (decreasePerFrame < decrease) decrease = decreasePerFrame;
}

void CameraDirector::CheckCameraShake() {
    if (!cameraShake) return;
    // An amount that lands exactly on 0 ends the shake too, rather than leaving it running without jitter.
    if (shakeInt <= 0) {
        shakeInt = 0;
        // Cleared before the event, so a listener that starts another shake gets a fresh one that
        // stays on.
        cameraShake = false;
        OnCameraShakeEnded();
        return;
    }
    // A decay of 0.1 takes off 0.1 in a frame of 1/60 s and 0.2 in one of 1/30 s; an amount of 3
    // is gone after half a second either way.
    shakeInt -= decrease * ShakeFrameRate * engine::Time::UnscaledDeltaTime();
    // The step that uses up the amount draws no jitter; the end is announced on the next call.
    if (shakeInt > 0 && PlayerCamera()) {
        _pendingShake = {engine::Random::Range(-shakeInt, shakeInt),
                         engine::Random::Range(-shakeInt, shakeInt)};
        _shakePending = true;
    }
}

void CameraDirector::LateUpdate() {
    engine::Transform* shaken = _shakenCamera.Get();
    // If the rotation still equals the one written last time, the offset is still on the camera.
    // Otherwise another writer has replaced it, and the current rotation is already free of shake.
    const bool offsetInPlace = shaken && SameRotation(shaken->localRotation(), _shakeApplied);
    if (!_shakePending) {
        // Take the last offset off again, unless something else has set the camera since.
        if (offsetInPlace) shaken->SetLocalRotation(_shakeBase);
        _shakenCamera = {};
        return;
    }
    // Cleared even if no camera is found, so an old offset is not applied to a later one.
    _shakePending = false;
    engine::Camera* camera = PlayerCamera();
    if (!camera) return;
    engine::Transform* cam = camera->transform();
    // With a base y angle of 10 and an offset of 2 the camera stands at 12. If the next offset is
    // -1 it goes to 9, counted from the base, and not to 11.
    const engine::Quaternion base = offsetInPlace && shaken == cam ? _shakeBase : cam->localRotation();
    engine::Vector3 angles = engine::EulerAngles(base);
    angles.x += _pendingShake.x;
    angles.y += _pendingShake.y;
    cam->SetLocalRotation(engine::Euler(angles));
    _shakeBase = base;
    // Read back from the transform, so the next comparison uses the value as stored.
    _shakeApplied = cam->localRotation();
    _shakenCamera = cam;
}

void CameraDirector::SetVignetteActive(bool state, float intensity, float duration) {
    StartCoroutine(IE_VignetteUpdate(state, intensity, duration));
}

engine::Routine CameraDirector::IE_VignetteUpdate(bool state, float intensity, float duration) {
    engine::Ref<engine::GameObject> vignette = _vignetteGO;
    engine::Ref<engine::UIImage> image = _vignetteEffect;
    if (engine::GameObject* go = vignette.Get()) {
        // A hidden vignette may hold the alpha of its last use, so it is cleared before showing.
        // One already visible fades on from its present alpha, which is why the start is read
        // below this.
        if (!go->activeSelf())
            if (engine::UIImage* i = image.Get()) i->color.a = 0;
        go->SetActive(true);
    }
    const float target = state ? intensity : 0.0f;
    const float start = image ? image->color.a : 0.0f;
    float t = 0;
    do {
        t += Step(duration, engine::Time::DeltaTime());
        if (engine::UIImage* i = image.Get()) i->color.a = engine::Lerp(start, target, t);
        co_await engine::WaitForEndOfFrame();
    } while (t < 1);
    // The object is switched off only after the fade, since a fade-out has to be seen.
    if (engine::GameObject* go = vignette.Get()) go->SetActive(state);
}

void CameraDirector::FadeHint(float delay, bool forward) {
    UIAlpha* cover = fadeHints.Get();
    if (!cover) return;
    // Activated before the play, because an earlier backward fade leaves the object inactive.
    cover->gameObject()->SetActive(true);
    engine::Ref<engine::GameObject> coverObject(cover->gameObject());
    UIEffect::Callback onEnd;
    // Only the backward fade hides the object at its end; after a forward one the cover has to
    // stay up.
    if (!forward)
        onEnd = [coverObject] {
            if (engine::GameObject* go = coverObject.Get()) go->SetActive(false);
        };
    cover->Play(delay, forward, nullptr, std::move(onEnd), false);
}

void CameraDirector::ResetCinematics() {
    // The routines go first, so none can move the camera or set the flag again after the reset.
    // Those stopped midway do not give back the controls, and neither does this method.
    StopAllCoroutines();
    _lookRoutine = {};
    // Stopped first: a bar caught mid-play would otherwise run on from its start and end up shown.
    for (const auto& bar : cinematicsEffects)
        if (UITransform* tween = bar.Get()) {
            tween->Stop();
            tween->ResetToStart();
        }
    // Set directly, so the hints do not depend on a bar finishing its play.
    SetHintContainer(1, true);
    // Written to the field, as the setter would play the bars backward from their rest position.
    isCameraCinematic = false;
    if (engine::Canvas* canvas = _cinematicsCanvas.Get()) canvas->SetEnabled(true);
}
