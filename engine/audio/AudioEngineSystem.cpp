/*
 * Drives the owned audio system from the engine's frame, passing it the unscaled delta at each
 * EndFrame, and finds the running engine's instance.
 */
#include "engine/audio/AudioEngineSystem.h"

#include "engine/time/Clock.h"

namespace engine {

AudioEngineSystem::AudioEngineSystem(std::unique_ptr<AudioSystem> audio) : audio_(std::move(audio)) {}

AudioEngineSystem* AudioEngineSystem::Current() {
    return Engine::Exists() ? Engine::Current().GetSystem<AudioEngineSystem>() : nullptr;
}

void AudioEngineSystem::EndFrame() {
    audio_->Update(Time::UnscaledDeltaTime());
}

} // namespace engine
