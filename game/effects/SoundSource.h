#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "game/effects/AudioItem.h"

// A player of sounds placed on a scene object. Its engine source is made from the fields on first use
// (a manager created earlier than its sources may reach them first), with or without running audio:
// without it the source keeps its state but never moves on.
class SoundSource : public engine::Behaviour {
    TARNEL_OBJECT(SoundSource)
public:
    std::shared_ptr<const engine::AudioClip> clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;
    // Name of the mixer group the source plays through; empty for none.
    std::string output;
    // Interface sounds keep playing through AudioManager.Pause, so the click that opens the pause
    // screen is heard.
    bool ignorePause = false;
    // Heard from where the object is, rolling off from minDistance to maxDistance (metres); interface
    // sounds and music are not spatial and play flat.
    bool spatial = true;
    float minDistance = 1;
    float maxDistance = 50;

    void Awake() override;
    // The engine source follows the object.
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

    engine::AudioSource& Source() const;
    // Routes the source to the named group of the running mixer.
    void SetOutput(const std::string& group);
    // Neither playing nor held by a pause: free to take a new sound.
    bool IsIdle() const { return !Source().IsPlaying() && !Source().IsPaused(); }

private:
    void Route() const;
    mutable std::shared_ptr<engine::AudioSource> source_;
};
