/*
 * Open marks the door as opened and starts a coroutine that turns the camera to the look target,
 * then plays a sound and lights the symbols, and last shakes the camera and sets the parts moving.
 * SetOpened skips the sequence and puts parts and symbols straight into their end state.
 */
#include "game/world/SlidingDoor.h"

#include "game/ui/CameraDirector.h"
#include "game/world/WorldSounds.h"

TARNEL_REGISTER(SlidingDoor, engine::Behaviour) {
    t.Field("_openAudio", &SlidingDoor::_openAudio)
        .Field("_slidingParts", &SlidingDoor::_slidingParts)
        .Field("_symbolColorLerp", &SlidingDoor::_symbolColorLerp)
        .Field("_lookTarget", &SlidingDoor::_lookTarget)
        .Field("_openDuration", &SlidingDoor::_openDuration)
        .Field("_lookDuration", &SlidingDoor::_lookDuration);
    t.Method("SetOpened", &SlidingDoor::SetOpened).Method("TestOpen", &SlidingDoor::TestOpen);
}

void SlidingDoor::Awake() {
    for (const auto& lerp : _symbolColorLerp)
        if (lerp) lerp->ResetToStart();
}

void SlidingDoor::Open(float delay, float audioWait, bool peek) {
    // Set before any delay, so IsOpened is already true while the parts still stand shut.
    _isOpened = true;
    StartCoroutine(IE_Open(delay, audioWait, peek));
}

engine::Routine SlidingDoor::IE_Open(float delay, float audioWait, bool peek) {
    if (delay > 0) co_await engine::WaitForSeconds(delay);
    if (CameraDirector* director = CameraDirector::Instance(); director && _lookTarget) {
        if (peek)
            director->PeekAtTarget(_lookTarget.Get(), _lookDuration, 0);
        else
            director->LookAtTarget(_lookTarget.Get(), _lookDuration, LookTransition, 0, nullptr, true);
    }
    // This wait runs even without a camera move, so the timing stays the same: with a delay of 1
    // and the default `audioWait`, the sound comes at 1.8 s and the parts start at 2.6 s.
    co_await engine::WaitForSeconds(LookTransition);
    if (_openAudio.clip)
        WorldSounds::Play(_openAudio);
    else
        WorldSounds::Play(&AudioGame::energySurge);
    for (const auto& lerp : _symbolColorLerp)
        if (lerp) lerp->LerpColor(true, 0, false, true);
    if (audioWait > 0) co_await engine::WaitForSeconds(audioWait);
    // The director is fetched again because it may have gone during the waits.
    if (CameraDirector* director = CameraDirector::Instance()) director->CameraShake(0.4f, 0.0017f, true);
    for (const auto& part : _slidingParts)
        if (part) part->Play(_openDuration, 0, 0, 0);
}

void SlidingDoor::SetOpened() {
    _isOpened = true;
    for (const auto& part : _slidingParts)
        if (part) part->Reset(true);
    for (const auto& lerp : _symbolColorLerp)
        if (lerp) lerp->ResetToEnd();
}
