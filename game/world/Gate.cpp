/*
 * Opens a gate over time with Open or at once with SetOpened; both end in Vanish, which frees the
 * way. IE_Open waits, turns the camera, waits again, then plays sound and particles and fades the
 * renderer. The collider goes on blocking until Vanish, through the fade too.
 */
#include "game/world/Gate.h"

#include <algorithm>

#include "engine/time/Clock.h"
#include "game/ui/CameraDirector.h"
#include "game/world/SceneColor.h"
#include "game/world/WorldSounds.h"

TARNEL_REGISTER(Gate, engine::Behaviour) {
    t.Field("cameraTarget", &Gate::cameraTarget);
    t.Method("SetOpened", &Gate::SetOpened);
}

void Gate::Awake() {
    myRenderer = GetComponent<engine::MeshRenderer>();
    myCollider = GetComponent<engine::Collider>();
    myParticles = GetComponentInChildren<engine::ParticleSystem>();
}

void Gate::Open(float delay, float audioDelay, const AudioItem* audioItem, bool withCamera,
                float cameraLookDuration) {
    // Held by value, since the coroutine may still run when the caller's item is gone.
    AudioItem sound;
    if (audioItem)
        sound = *audioItem;
    else if (const AudioGame* bank = AudioGame::Instance())
        sound = bank->gateOpen;
    StartCoroutine(IE_Open(delay, audioDelay, sound, withCamera, cameraLookDuration));
}

engine::Routine Gate::IE_Open(float delay, float audioDelay, AudioItem audioItem, bool withCamera,
                              float cameraLookDuration) {
    if (delay > 0) co_await engine::WaitForSeconds(delay);
    if (withCamera && cameraTarget)
        if (CameraDirector* director = CameraDirector::Instance())
            director->LookAtTarget(cameraTarget.Get(), cameraLookDuration, LookTransition, 0, nullptr, true);
    // With the default delays the sound comes at 0.7 seconds and the 0.8 second fade ends at about
    // 1.5; a gate without a renderer opens at 1.8.
    if (audioDelay > 0) co_await engine::WaitForSeconds(audioDelay);
    WorldSounds::Play(audioItem);
    if (myParticles) myParticles->Play();
    if (myRenderer) {
        const engine::Color opaque = engine::Color::White();
        const engine::Color clear{1, 1, 1, 0};
        float t = 0;
        while (t < 1) {
            co_await engine::WaitForEndOfFrame();
            // A 0.02 second frame adds 0.025, so the fade takes about 40 frames; the clamp stops a
            // long frame from going past clear.
            t += engine::Time::DeltaTime() / FadeDuration;
            SceneColor::Set(myRenderer.Get(), 0, engine::Color::Lerp(opaque, clear, std::min(t, 1.0f)));
        }
    } else {
        co_await engine::WaitForSeconds(OpenWithoutFade);
    }
    Vanish();
}

void Gate::SetOpened() {
    SceneColor::Set(myRenderer.Get(), 0, engine::Color{1, 1, 1, 0});
    Vanish();
}

void Gate::Vanish() {
    _isOpened = true;
    if (myCollider) myCollider->SetEnabled(false);
    // The glow writes depth so that nothing behind the closed gate shows through it; once clear it
    // would still hide what lies behind, so the open gate is not drawn at all.
    if (myRenderer) myRenderer->SetEnabled(false);
}
