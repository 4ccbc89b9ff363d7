/*
 * Drives a pillar that rises from the ground, is turned by the player and reacts to laser beams.
 * It starts either active or sunk; a sunk one that is interactable rises while the player stands
 * in its zone, then becomes active and can be steered. An active one counts frames since the last
 * hit, and a beam that stays away long enough ends the catch. Catching can switch on connected
 * lasers in a mixed colour. Setting it permanent stops the counting and turning.
 */
#include "game/world/LaserCatcher.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/math/Random.h"
#include "game/effects/AudioGame.h"
#include "game/effects/AudioManager.h"
#include "game/foundation/Functions.h"
#include "game/input/TapManager.h"
#include "game/world/LaserShooter.h"

TARNEL_REGISTER(LaserCatcher, Behaviour) {
    t.Field("_connectedLasers", &LaserCatcher::_connectedLasers)
        .Field("_baseColorLerp", &LaserCatcher::_baseColorLerp)
        .Field("_rotatingPivot", &LaserCatcher::_rotatingPivot)
        .Field("_movePivot", &LaserCatcher::_movePivot)
        .Field("_uiPivot", &LaserCatcher::_uiPivot)
        .Field("_cameraTarget", &LaserCatcher::_cameraTarget)
        .Field("_moveHeight", &LaserCatcher::_moveHeight)
        .Field("_moveSpeed", &LaserCatcher::_moveSpeed)
        .Field("_maxRotationSpeed", &LaserCatcher::_maxRotationSpeed)
        .Field("_activeOnAwake", &LaserCatcher::_activeOnAwake)
        .Field("_randomRotation", &LaserCatcher::_randomRotation)
        .Field("_activateConnectedLasersOnCatch", &LaserCatcher::_activateConnectedLasersOnCatch)
        .Field("_changesColor", &LaserCatcher::_changesColor)
        .Field("_baseColor", &LaserCatcher::_baseColor)
        .Field("_completedRotation", &LaserCatcher::_completedRotation)
        .Field("_showTutorial", &LaserCatcher::_showTutorial)
        .Field("_myAudio", &LaserCatcher::_myAudio)
        .Field("_frameTurnOffTarget", &LaserCatcher::_frameTurnOffTarget);
    t.Method("SetActive", &LaserCatcher::SetActive)
        .Method("SetInteractable", &LaserCatcher::SetInteractable)
        .Method("SetPermanent", &LaserCatcher::SetPermanent)
        .Method("SetCompleted", &LaserCatcher::SetCompleted)
        .Method("SetMute", &LaserCatcher::SetMute)
        .Method("SetBlockedInteractionState", &LaserCatcher::SetBlockedInteractionState)
        .Method("StartRotateRight", &LaserCatcher::StartRotateRight)
        .Method("StartRotateLeft", &LaserCatcher::StartRotateLeft)
        .Method("StopRotate", &LaserCatcher::StopRotate)
        .Method("DeactivateControls", &LaserCatcher::DeactivateControls);
}

namespace {
float DeltaTime() {
    return engine::Engine::Current().clock().deltaTime;
}
} // namespace

void LaserCatcher::Awake() {
    if (!_myAudio) _myAudio = GetComponent<SoundSource>();
    _myCollider.clear();
    for (engine::Collider* c : GetComponentsInChildren<engine::Collider>(true))
        _myCollider.emplace_back(c);
    if (_randomRotation && _rotatingPivot) {
        engine::Vector3 e = _rotatingPivot->localEulerAngles();
        // Starts the head at a whole degree about z, the axis TurnHead turns it on.
        e.z = static_cast<float>(engine::Random::Range(0, 360));
        _rotatingPivot->SetLocalEulerAngles(e);
    }
    if (_changesColor) SetColor(_baseColor);
    // An active start keeps the body where the scene placed it; otherwise SetInteractable(false)
    // sinks it and resets its colour.
    if (_activeOnAwake) {
        _isActive = true;
        _isInteractable = false;
    } else {
        SetInteractable(false);
        _isActive = false;
    }
}

void LaserCatcher::OnDestroy() {
    UnsubscribeTap();
    DeactivateControls();
}

// ---- Catching ----

void LaserCatcher::StartCatching() {
    // Reset before the early return, because each further hit of the same beam must restart the
    // count that Update runs towards StopCatching.
    _frameCounter = 0;
    if (_isCatching) return;
    // A completed catcher no longer reports catches, but it still switches its connected lasers
    // below.
    if (!_isCompleted) {
        OnLaserCatched.Invoke();
        OnLaserColorCatched.Invoke(_incomingColor);
    }
    _isCatching = true;
    // _lasersFired means SetConnectedLasersActive has them on; the beam then leaves them alone,
    // both when it arrives and when it goes.
    if (_activateConnectedLasersOnCatch && !_lasersFired) SwitchConnectedLasers(true);
}

void LaserCatcher::StopCatching() {
    _isCatching = false;
    // Only what catching switched on goes out with the beam.
    if (_activateConnectedLasersOnCatch && !_lasersFired) SwitchConnectedLasers(false);
}

void LaserCatcher::OnLaserHit(Colors color) {
    if (!_isActive) return;
    // Stored before StartCatching, which hands the colour to the listeners and to the mix for the
    // connected lasers.
    _incomingColor = color;
    StartCatching();
}

void LaserCatcher::SetConnectedLasersActive(bool state, bool muted) {
    // Passing false also returns the lasers to the beam's control, since catching may switch them
    // again once the flag is clear.
    _lasersFired = state;
    SwitchConnectedLasers(state, muted);
}

void LaserCatcher::SwitchConnectedLasers(bool state, bool muted) {
    for (const auto& ref : _connectedLasers) {
        LaserShooter* shooter = ref.Get();
        if (!shooter) continue;
        shooter->SetActive(state, 0, muted);
        // The outgoing beam blends this catcher's own colour with the one that hit it; a catcher
        // that does not change colour leaves its shooters' colours as they are.
        if (_changesColor) shooter->SetColor(Functions::ColorMixer(_baseColor, _incomingColor));
    }
}

// ---- Every frame ----

void LaserCatcher::Update() {
    // Two exclusive phases: an active catcher catches and turns, and one not yet active moves up
    // or down. A permanent one skips the first phase, so a catch in progress is not timed out.
    if (_isActive && !_isPermanent) {
        if (!_controlsActive && !_isPanning) ClickTest();
        if (_isCatching) {
            // Tested before counting, so with a target of 3 the catch ends in the fourth Update
            // after the last hit. The slack bridges frames in which the beam does not report.
            if (_frameCounter >= _frameTurnOffTarget) StopCatching();
            _frameCounter += 1;
        }
        TurnHead();
    } else if (_isInteractable) {
        RiseOrSink();
    }
}

void LaserCatcher::TurnHead() {
    // Degrees per frame, and the speed grows by the frame's time each frame: both follow the frame rate.
    if (_rotatingPivot && _rotationDirection != 0)
        _rotatingPivot->SetLocalRotation(
            _rotatingPivot->localRotation() *
            engine::Euler(engine::Vector3(0, 0, _currentRotation * static_cast<float>(_rotationDirection))));
    if (_rotationDirection != 0) {
        PlayGrind();
        // The head is turned above with the speed from before this step, so a turn from rest
        // begins at 0. With frames of 0.02 seconds it reaches 1 degree per frame after 50 frames,
        // unless _maxRotationSpeed caps it sooner.
        _currentRotation = std::clamp(_currentRotation + DeltaTime(), 0.0f, _maxRotationSpeed);
    } else {
        StopGrind();
        _currentRotation = 0;
    }
}

// Height runs from -_moveHeight, fully sunk, to 0, fully raised. While _isInteracting holds the
// body climbs; when the player leaves early it sinks back.
void LaserCatcher::RiseOrSink() {
    const float step = DeltaTime() * _moveSpeed;
    float z = BodyHeight();
    if (_isInteracting) {
        // The wait set by PlayInteract holds the climb; the body stays put and silent until it has
        // run out.
        if (_delayTimer > 0) {
            _delayTimer -= DeltaTime();
            return;
        }
        if (z < 0) {
            // The unclamped z decides whether the top is reached: from -0.03 a step of 0.04 gives
            // 0.01, the body is set to 0 and the finish below runs in the same frame.
            z += step;
            PlayGrind();
            SetBodyHeight(std::min(z, 0.0f));
        }
        // Without a _movePivot the height reads 0, so such a catcher finishes as soon as its wait
        // is over.
        if (z < 0) return;
        SetBodyHeight(0);
        StopGrind();
        // Both flags change before the callback and ActivateControls run, so these find an active
        // catcher, and Update does not come back to this branch.
        _isActive = true;
        _isInteractable = false;
        if (_onInteractCompleted) {
            // Called through a copy, because the handler may call PlayInteract, which would
            // replace the function while it is running.
            auto done = _onInteractCompleted;
            done();
        }
        // The player who raised it by standing in the zone gets the controls without having to
        // step out and in again.
        if (_isInRange) ActivateControls();
        if (AudioManager* audio = AudioManager::Instance())
            if (AudioGame* bank = AudioGame::Instance()) audio->PlayEffect(bank->rollingStone);
        return;
    }
    if (z > -_moveHeight) {
        PlayGrind();
        // The clamp stops the last step at the lowest point; the frame after that silences the
        // grinding.
        SetBodyHeight(std::max(z - step, -_moveHeight));
    } else {
        StopGrind();
    }
}

float LaserCatcher::BodyHeight() const {
    return _movePivot ? _movePivot->localPosition().z : 0.0f;
}

void LaserCatcher::SetBodyHeight(float z) {
    if (_movePivot) _movePivot->SetLocalPosition({0, 0, z});
}

void LaserCatcher::PlayGrind() {
    // Called every frame while something moves, so the sound is started only when it is not
    // already playing.
    if (_myAudio && !_myAudio->Source().IsPlaying()) _myAudio->Source().Play();
}

void LaserCatcher::StopGrind() {
    if (_myAudio && _myAudio->Source().IsPlaying()) _myAudio->Source().Stop();
}

// ---- Control zone ----

void LaserCatcher::OnTriggerEnter(engine::Collider* other) {
    if (!other || !other->CompareTag("Player") || _isBlockedInteraction) return;
    SubscribeTap();
    // Entering a sunken catcher starts the climb, and the controls follow when it ends. An active
    // one gives them at once, unless the player already counts as in range.
    if (_isInteractable) {
        _isInteracting = true;
        if (!_isPermanent) _isInRange = true;
    } else if (!_isInRange && _isActive && !_isPermanent) {
        ActivateControls();
    }
}

void LaserCatcher::OnTriggerStay(engine::Collider* other) {
    if (!other || !other->CompareTag("Player") || _isBlockedInteraction) return;
    // Ranges are kept up only for an active, steerable catcher; for a rising one OnTriggerEnter
    // has set the flag.
    if (_isActive && !_isPermanent) _isInRange = true;
}

void LaserCatcher::OnTriggerExit(engine::Collider* other) {
    // The block is deliberately not part of this test, so a player who was inside when it was set
    // is still released on leaving.
    if (!other || !other->CompareTag("Player")) return;
    UnsubscribeTap();
    // Ends a climb that has not finished, and RiseOrSink lets the body down again from where it
    // is.
    _isInteracting = false;
    _isInRange = false;
    if (_controlsActive) DeactivateControls();
}

void LaserCatcher::SubscribeTap() {
    if (TapManager* taps = TapManager::Instance()) {
        taps->OnTap.Remove(this, &LaserCatcher::OnTapped);
        taps->OnTap.Add(this, &LaserCatcher::OnTapped);
    }
}

void LaserCatcher::UnsubscribeTap() {
    if (TapManager::IsCreated()) TapManager::Instance()->OnTap.Remove(this, &LaserCatcher::OnTapped);
}

// ---- Chapter operations ----

void LaserCatcher::SetActive(bool state) {
    _isActive = state;
    if (state)
        _isInteractable = false;
    else if (_controlsActive)
        DeactivateControls();
}

void LaserCatcher::SetInteractable(bool state) {
    _isInteractable = state;
    if (state) {
        if (_baseColorLerp) _baseColorLerp->LerpColor(true, 0, false, true);
        return;
    }
    // Switching interaction off also drops the body to its lowest point at once, without the slow
    // descent of RiseOrSink.
    SetBodyHeight(-_moveHeight);
    if (_baseColorLerp) _baseColorLerp->ResetToStart();
}

void LaserCatcher::SetColor(Colors color) {
    _baseColor = color;
    // Changes only the colour the base fades towards; connected lasers pick up the new base colour
    // when they are next switched.
    if (_baseColorLerp) _baseColorLerp->SetEndColor(Functions::ColorsEnumToColor(color));
}

void LaserCatcher::ActivateBase(float delay, bool setHeight) {
    if (_baseColorLerp) _baseColorLerp->LerpColor(true, delay, false, true);
    // Raises the look of the base only: _isActive is untouched, so beams are still ignored if they
    // were before.
    if (setHeight) SetBodyHeight(0);
}

void LaserCatcher::PlayInteract(float delay, std::function<void()> onCompleted) {
    // Starts the climb without the player. Update runs it only while the catcher is not active or
    // is permanent; otherwise the wait does not count down and the callback is not called.
    _delayTimer = delay;
    _isInteractable = true;
    _isInteracting = true;
    _onInteractCompleted = std::move(onCompleted);
}

void LaserCatcher::SetPermanent() {
    _isPermanent = true;
    for (const auto& ref : _connectedLasers)
        if (LaserShooter* shooter = ref.Get()) shooter->SetPermanent(false);
    // Releases a player who is steering, since Update no longer turns the head from here on.
    DeactivateControls();
}

void LaserCatcher::SetCompleted() {
    // Puts the head, colour and body straight into their final state; from now on StartCatching
    // raises no events.
    _isCompleted = true;
    if (_rotatingPivot) _rotatingPivot->SetLocalRotation(engine::Euler(_completedRotation));
    if (_baseColorLerp) _baseColorLerp->ResetToEnd();
    SetBodyHeight(0);
    for (const auto& ref : _connectedLasers)
        if (LaserShooter* shooter = ref.Get()) shooter->SetPermanent(true);
}

void LaserCatcher::SetMute(bool state) {
    if (_myAudio) _myAudio->Source().SetMute(state);
}

void LaserCatcher::StartRotateRight() {
    // Ignored during a camera flight. Otherwise the direction holds until StopRotate, and swapping
    // sides directly keeps the speed gained so far.
    if (!_isPanning) _rotationDirection = 1;
}

void LaserCatcher::StartRotateLeft() {
    if (!_isPanning) _rotationDirection = -1;
}

void LaserCatcher::StopRotate() {
    _rotationDirection = 0;
    // The speed goes back to zero with the direction, so the next turn gathers pace from rest.
    _currentRotation = 0;
}
