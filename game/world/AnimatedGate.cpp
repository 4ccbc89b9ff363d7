/*
 * Opens a gate in one coroutine: camera look, animation, sound and particles, then a chain of
 * colour changes written to the renderer's material. The material itself carries the state between
 * transitions, since each one starts from the colours read back after the last. The collider stays
 * on until the whole chain has run, so the colour durations and delays also decide when the gate
 * can be passed.
 */
#include "game/world/AnimatedGate.h"

#include <algorithm>

#include "game/effects/MaterialSlots.h"
#include "game/ui/CameraDirector.h"
#include "game/world/AnimatedDoor.h"
#include "game/world/WorldSounds.h"

TARNEL_REGISTER(AnimatedGate, engine::Behaviour) {
    t.Field("_myRenderer", &AnimatedGate::_myRenderer)
        .Field("_symbolColorLerp", &AnimatedGate::_symbolColorLerp)
        .Field("_materialColorProperties", &AnimatedGate::_materialColorProperties)
        .Field("_colorModifiers", &AnimatedGate::_colorModifiers)
        .Field("_myAnimator", &AnimatedGate::_myAnimator)
        .Field("_colorTransitions", &AnimatedGate::_colorTransitions)
        .Field("_colorTransitionDurations", &AnimatedGate::_colorTransitionDurations)
        .Field("_colorTransitionDelays", &AnimatedGate::_colorTransitionDelays)
        .Field("_animatorDelay", &AnimatedGate::_animatorDelay)
        .Field("_lookDuration", &AnimatedGate::_lookDuration)
        .Field("cameraTarget", &AnimatedGate::cameraTarget);
    t.Method("Open", &AnimatedGate::Open)
        .Method("SetOpened", &AnimatedGate::SetOpened)
        .Method("TestOpen", &AnimatedGate::TestOpen)
        .Method("TriggerSound", &AnimatedGate::TriggerSound);
}

void AnimatedGate::Awake() {
    _myCollider = GetComponentInChildren<engine::Collider>();
    _myParticles = GetComponentInChildren<engine::ParticleSystem>();
}

void AnimatedGate::Open(float delay) {
    // Held here rather than in the coroutine, so the gate rests at its first pose during the delay
    // and the camera move.
    HoldAnimatorAtStart(_myAnimator.Get());
    StartCoroutine(IE_Open(delay));
}

void AnimatedGate::TriggerSound() {
    WorldSounds::Play(&AudioGame::rollingStone);
}

std::vector<engine::Color> AnimatedGate::ReadColors() const {
    std::vector<engine::Color> colors;
    // One colour per property in list order, so an index into the result also fits the property
    // list.
    for (const std::string& property : _materialColorProperties)
        colors.push_back(MaterialSlots::GetColor(_myRenderer.Get(), 0, property));
    return colors;
}

engine::Routine AnimatedGate::IE_Open(float delay) {
    if (delay > 0) co_await engine::WaitForSeconds(delay);
    if (CameraDirector* director = CameraDirector::Instance(); director && cameraTarget)
        director->LookAtTarget(cameraTarget.Get(), _lookDuration, LookTransition, 0, nullptr, true);
    co_await engine::WaitForSeconds(LookTransition);
    StartCoroutine(IE_StartAnimator(_myAnimator, _animatorDelay));
    WorldSounds::Play(&AudioGame::gateOpen);
    if (_myParticles) _myParticles->Play();

    std::vector<engine::Color> start = ReadColors();
    if (_symbolColorLerp) _symbolColorLerp->LerpColor(true, 0, false, true);
    // The shortest list sets the number of transitions: three colours, three durations and two
    // delays give two.
    const size_t transitions =
        std::min({_colorTransitions.size(), _colorTransitionDurations.size(), _colorTransitionDelays.size()});
    for (size_t k = 0; k < transitions; ++k) {
        float t = 0;
        while (t < 1) {
            co_await engine::WaitForEndOfFrame();
            // The step may carry t past 1; the clamp below makes the last frame land on the target
            // colour: 0.95 plus 0.1 blends at 1, not 1.05.
            t += MaterialSlots::TimerStep(_colorTransitionDurations[k]);
            for (size_t i = 0; i < start.size(); ++i) {
                // A property without a modifier keeps the transition colour as it is.
                const float modifier = i < _colorModifiers.size() ? _colorModifiers[i] : 1.0f;
                MaterialSlots::SetColor(
                    _myRenderer.Get(), 0, _materialColorProperties[i],
                    engine::Color::Lerp(start[i], _colorTransitions[k] * modifier, std::min(t, 1.0f)));
            }
        }
        co_await engine::WaitForSeconds(_colorTransitionDelays[k]);
        // The symbols fade out once the first glow has settled.
        if (k == 0 && _symbolColorLerp) {
            _symbolColorLerp->SetColors(engine::Color::White(), engine::Color{1, 1, 1, 0});
            _symbolColorLerp->LerpColor(true, 0, false, true);
        }
        // Without this second reading the next transition would jump back to the colours this one
        // started from.
        start = ReadColors();
    }
    if (_myCollider) _myCollider->SetEnabled(false);
}
