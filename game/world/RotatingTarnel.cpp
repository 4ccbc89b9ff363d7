/*
 * Turns a tower's pivot towards the player and raises or sinks its model. Awake caches the camera
 * and the player; Update then turns the pivot while `isActive` is set and the `_lookTarget`
 * renderer is out of view, with sound and dust running as long as the player circles the tower.
 * RotateAwayFromCamera and SetVisible start coroutines that move the pivot and the model over many
 * frames. Update and the turning coroutine write the same pivot rotation, so clearing `isActive`
 * keeps Update off the pivot during a scripted turn.
 */
#include "game/world/RotatingTarnel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/rendering/Camera.h"
#include "engine/time/Clock.h"
#include "game/effects/AudioGame.h"
#include "game/effects/AudioManager.h"
#include "game/input/FirstPersonController.h"
#include "game/world/TarnelHubs.h"

TARNEL_REGISTER(RotatingTarnel, Behaviour) {
    t.Field("_lookTarget", &RotatingTarnel::_lookTarget)
        .Field("_lookTargetTransform", &RotatingTarnel::_lookTargetTransform)
        .Field("_myPivot", &RotatingTarnel::_myPivot)
        .Field("_dustParticles", &RotatingTarnel::_dustParticles)
        .Field("_myAudio", &RotatingTarnel::_myAudio)
        .Field("model", &RotatingTarnel::model)
        .Field("modelBase", &RotatingTarnel::modelBase)
        .Field("hideCameraTarget", &RotatingTarnel::hideCameraTarget)
        .Field("hideDust", &RotatingTarnel::hideDust)
        .Field("height", &RotatingTarnel::height)
        .Field("_modelBaseHideDirection", &RotatingTarnel::_modelBaseHideDirection);
    t.Method("SetActive", &RotatingTarnel::SetActive);
}

namespace {

// +1 when to lies to the right of from about up, -1 to the left, 0 when in line.
float AngleDir(const engine::Vector3& from, const engine::Vector3& to, const engine::Vector3& up) {
    // For example, from (0, 0, 1) to (1, 0, 0) the cross product is (0, 1, 0), so with up as (0,
    // 1, 0) d is 1 and the answer is +1.
    float d = glm::dot(glm::cross(from, to), up);
    return d > 0 ? 1.0f : (d < 0 ? -1.0f : 0.0f);
}

void PlayTowerSound(AudioItem AudioGame::*item) {
    AudioManager* audio = AudioManager::Instance();
    AudioGame* sounds = AudioGame::Instance();
    if (audio && sounds) audio->PlayEffect(sounds->*item);
}

} // namespace

void RotatingTarnel::Awake() {
    // Both lookups happen once. If either finds nothing here, Update never gets as far as turning
    // the pivot.
    if (engine::Camera* camera = engine::Camera::main()) _cachedCameraTransform = camera->transform();
    if (engine::Engine::Exists())
        if (auto* player = engine::Engine::Current().FindObjectOfType<FirstPersonController>())
            _playerTransform = player->transform();
}

engine::Quaternion RotatingTarnel::FacingTowards(const engine::Vector3& point) const {
    // From the pivot, so the tower faces the point wherever it stands in the chapter.
    engine::Vector3 from = _myPivot ? _myPivot->position() : transform()->position();
    // The height difference is dropped, so a point above or below the pivot doesn't tilt the
    // tower.
    return engine::LookRotation(engine::Vector3(point.x - from.x, 0, point.z - from.z));
}

void RotatingTarnel::Update() {
    if (!_cachedCameraTransform || !isActive) return;
    // Once the face is seen the tower freezes, and clearing the timer makes the next turn start
    // gently again.
    if (_lookTarget && _lookTarget->isVisible()) {
        _timer = 0;
        StopEffects();
        return;
    }
    engine::Transform* pivot = _myPivot.Get();
    engine::Transform* player = _playerTransform.Get();
    if (!pivot || !player) return;
    const engine::Vector3 p = player->position();
    const engine::Vector3 f = _lookTargetTransform ? _lookTargetTransform->position() : pivot->position();
    const engine::Quaternion target = FacingTowards(p);

    // The direction is taken from the look target where there is one, and a player standing right
    // on that spot gives a zero vector, hence the safe normalize.
    _actualPlayerToTarget = engine::NormalizeSafe(engine::Vector3(p.x - f.x, 0, p.z - f.z));
    float angle = engine::Angle(_previousPlayerToTarget, _actualPlayerToTarget);
    float side = AngleDir(_previousPlayerToTarget, _actualPlayerToTarget, engine::kVectorUp);

    // The timer is the blend weight from the current rotation, not progress from a fixed start, so
    // the pull grows the longer the face is unseen: at 0.5 a second the weight is 0.5 after one
    // second, and after two the pivot meets its target in each frame.
    _timer += engine::Time::DeltaTime() * TurnSpeed;
    pivot->SetRotation(engine::Lerp(pivot->rotation(), target, std::min(_timer, 1.0f)));
    // The remembered direction closes a fifth of the gap per frame. It lags while the player
    // circles and catches up once they stand still, which is what lets the effects fade out of
    // use.
    _previousPlayerToTarget = engine::Lerp(_previousPlayerToTarget, _actualPlayerToTarget, DirectionFollow);

    if (std::abs(angle * side) > TurnThreshold)
        PlayEffects();
    else
        StopEffects();
}

void RotatingTarnel::SetActive(bool state) {
    isActive = state;
    // Update returns early while inactive, so without this the sound and dust would keep running.
    if (!state) StopEffects();
}

void RotatingTarnel::PlayEffects() {
    // This is called on every frame of a turn, so the checks keep running effects from being
    // started again.
    if (_myAudio && !_myAudio->Source().IsPlaying()) _myAudio->Source().Play();
    if (_dustParticles && !_dustParticles->isPlaying()) _dustParticles->Play();
}

void RotatingTarnel::StopEffects() {
    if (_myAudio && _myAudio->Source().IsPlaying()) _myAudio->Source().Stop();
    if (_dustParticles && _dustParticles->isPlaying()) _dustParticles->Stop();
}

void RotatingTarnel::SetPivotRotation(engine::Vector3 eulerAngles) {
    if (_myPivot) _myPivot->SetRotation(engine::Euler(eulerAngles));
}

void RotatingTarnel::RotateAwayFromCamera(float duration, float delay) {
    StartCoroutine(IE_RotateAwayFromCamera(duration, delay));
}

engine::Routine RotatingTarnel::IE_RotateAwayFromCamera(float duration, float delay) {
    if (delay > 0) co_await engine::WaitForSeconds(delay);
    engine::Transform* pivot = _myPivot.Get();
    engine::Camera* camera = engine::Camera::main();
    if (!pivot || !camera) co_return;
    const engine::Quaternion start = pivot->rotation();
    // The goal is the rotation that faces the camera's position at this moment, after the delay;
    // later camera movement isn't followed.
    const engine::Quaternion target = FacingTowards(camera->transform()->position());
    // A duration of zero is dealt with here because the loop below divides by it.
    if (duration <= 0) {
        pivot->SetRotation(target);
        StopEffects();
        co_return;
    }
    float timer = 0;
    while (timer < 1) {
        co_await engine::WaitForEndOfFrame();
        timer += engine::Time::DeltaTime() / duration;
        // The pivot is tested again in each frame, since it may have been destroyed while the
        // coroutine waited.
        if (_myPivot) _myPivot->SetRotation(engine::Lerp(start, target, timer));
        PlayEffects();
    }
    StopEffects();
}

void RotatingTarnel::SetVisible(bool state, float wait, bool instant) {
    if (instant) {
        gameObject()->SetActive(state);
        return;
    }
    // The object must be active before it can run the coroutine. Under an inactive parent it still
    // isn't, and the request ends at the next check.
    if (state) gameObject()->SetActive(true);
    if (!gameObject()->activeInHierarchy()) return;
    StartCoroutine(IE_SetVisible(state, wait));
}

engine::Routine RotatingTarnel::IE_SetVisible(bool state, float wait) {
    if (state) {
        gameObject()->SetActive(true);
        // The model is sunk before the first wait, so that the tower isn't seen at full height
        // until the dust starts.
        if (model) model->SetLocalPosition({0, -height, 0});
    }
    if (wait > 0) co_await engine::WaitForSeconds(wait);
    if (hideDust) hideDust->Play();
    co_await engine::WaitForSeconds(0.7f);

    TarnelHubs::CameraShake(0.4f, 0.0017f);
    PlayTowerSound(&AudioGame::tarnelUnlock);
    PlayTowerSound(&AudioGame::tarnelUnlockDebris);
    // The start is read after the waits, so the move continues from wherever the model stands by
    // then.
    if (model) originalPosition = model->localPosition();
    const engine::Vector3 baseStart = modelBase ? modelBase->localPosition() : engine::kVectorZero;
    const engine::Vector3 target{0, state ? 0.0f : -height, 0};
    float p = 0;
    while (p < 1) {
        co_await engine::WaitForEndOfFrame();
        // At 0.25 a second the travel takes four seconds.
        p += engine::Time::DeltaTime() * 0.25f;
        if (model) model->SetLocalPosition(engine::Lerp(originalPosition, target, p));
        if (p >= 0.85f) {
            if (hideDust && hideDust->isPlaying()) hideDust->Stop();
            // The base moves only when the tower sinks, late in the travel: its weight is 0 at p =
            // 0.85 and 0.6 at p = 1, so it covers about 60% of the way. `_modelBaseHideDirection`
            // is used as an end position in local space, not as an offset.
            if (!state && modelBase)
                modelBase->SetLocalPosition(
                    engine::Lerp(baseStart, _modelBaseHideDirection, (p - 0.85f) * 4));
        }
    }
    co_await engine::WaitForSeconds(1.7f);
    // When hiding, this comes last because switching the object off any sooner would cut the
    // sinking short.
    gameObject()->SetActive(state);
}
