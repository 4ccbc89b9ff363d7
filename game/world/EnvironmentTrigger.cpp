/*
 * Plays effects and an optional camera shake when a tagged collider enters. Update counts the rest
 * time and sets canTrigger; OnTriggerEnter uses it up and restarts the timer.
 */
#include "game/world/EnvironmentTrigger.h"

#include "engine/math/Random.h"
#include "engine/time/Clock.h"
#include "game/ui/CameraDirector.h"

TARNEL_REGISTER(EnvironmentTrigger, engine::Behaviour) {
    t.Field("myParticles", &EnvironmentTrigger::myParticles)
        .Field("myAudio", &EnvironmentTrigger::myAudio)
        .Field("triggerChance", &EnvironmentTrigger::triggerChance)
        .Field("triggerInterval", &EnvironmentTrigger::triggerInterval)
        .Field("triggerCount", &EnvironmentTrigger::triggerCount)
        .Field("triggerTag", &EnvironmentTrigger::triggerTag)
        .Field("_shake", &EnvironmentTrigger::_shake)
        .Field("_shaleIntensity", &EnvironmentTrigger::_shaleIntensity)
        .Field("_shakeDecrease", &EnvironmentTrigger::_shakeDecrease)
        .Field("_shakeConstant", &EnvironmentTrigger::_shakeConstant);
}

void EnvironmentTrigger::Update() {
    // This is where the limit takes hold: after the last allowed play canTrigger is false and is
    // not set again, so OnTriggerEnter needs no check of its own.
    if (LimitReached()) return;
    // The zone starts unready; even with an interval of 0 the first frame just adds time and a
    // later one makes it ready.
    if (timer > triggerInterval)
        canTrigger = true;
    else
        timer += engine::Time::DeltaTime();
}

void EnvironmentTrigger::OnTriggerEnter(engine::Collider* other) {
    if (!canTrigger || !other->CompareTag(triggerTag)) return;
    // A failed roll keeps the zone ready for the next entry.
    if (engine::Random::Value() > triggerChance) return;
    canTrigger = false;
    timer = 0;
    ++triggeredCounter;
    if (myAudio) myAudio->Play();
    if (myParticles) myParticles->Play();
    if (_shake)
        if (CameraDirector* director = CameraDirector::Instance())
            director->CameraShake(_shaleIntensity, _shakeDecrease, _shakeConstant);
}
