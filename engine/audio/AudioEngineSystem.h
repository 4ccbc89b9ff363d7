#pragma once
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"

#include <memory>

namespace engine {

// Puts the audio system into the frame: sources move on by the unscaled frame time after the frame's
// routines, so sounds keep playing while the game is paused.
class AudioEngineSystem : public EngineSystem {
public:
    explicit AudioEngineSystem(std::unique_ptr<AudioSystem> audio);

    // The running engine's audio, or null when there is no engine or it has no audio.
    static AudioEngineSystem* Current();

    AudioSystem& Audio() { return *audio_; }
    void EndFrame() override;

private:
    std::unique_ptr<AudioSystem> audio_;
};

} // namespace engine
