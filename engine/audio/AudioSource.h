#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

// A sound started by PlayOneShot: it overlaps whatever the source plays, follows the source's pitch,
// volume, pause and stop, and is dropped when it ends.
struct AudioOneShot {
    uint64_t id = 0;
    std::shared_ptr<const AudioClip> clip;
    float volumeScale = 1.0f;
    float time = 0.0f;
};

// A player of one clip plus any number of overlapping one-shots. All its state lives here, so what it
// reports does not depend on the backend; the audio system moves it on once a frame and tells the
// backend what changed.
class AudioSource {
public:
    const std::shared_ptr<const AudioClip>& Clip() const { return clip_; }
    // Changing the clip stops the current one (one-shots play on).
    void SetClip(std::shared_ptr<const AudioClip> clip);
    float Volume() const { return volume_; }
    // Clamped to 0..1.
    void SetVolume(float volume);
    float Pitch() const { return pitch_; }
    // Speed of playback; below 0 (or NaN) reads as 0, which holds the sound where it is.
    void SetPitch(float pitch);
    bool Loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    bool Mute() const { return mute_; }
    void SetMute(bool mute) { mute_ = mute; }
    // A source in the world is heard from its position, quieter with distance: full within
    // minDistance, rolling off (inverse distance) out to maxDistance. A source that is not spatial (the
    // default) plays flat, as interface sounds and music do.
    bool Spatial() const { return spatial_; }
    void SetSpatial(bool spatial) { spatial_ = spatial; }
    const glm::vec3& Position() const { return position_; }
    void SetPosition(const glm::vec3& position) { position_ = position; }
    float MinDistance() const { return minDistance_; }
    float MaxDistance() const { return maxDistance_; }
    // Negative or NaN distances read as 0; maxDistance is kept at least minDistance.
    void SetDistances(float minDistance, float maxDistance);
    const std::shared_ptr<AudioMixerGroup>& OutputAudioMixerGroup() const { return output_; }
    void SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group) { output_ = std::move(group); }

    // Starts the clip from the beginning, also from a pause. Without a clip nothing happens.
    void Play();
    // Adds an overlapping play of clip at volume x volumeScale (negative scales are 0).
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);
    // Holds the clip and the one-shots where they are; nothing when nothing plays.
    void Pause();
    void UnPause();
    // Ends the clip and every one-shot; time goes back to 0.
    void Stop();

    // True while the clip or a one-shot plays and the source is not paused.
    bool IsPlaying() const { return !paused_ && (playing_ || !oneShots_.empty()); }
    bool IsPaused() const { return paused_; }
    // Position in the clip in seconds: 0 after Play until the next frame, kept while paused, 0 once a
    // clip that does not loop has ended or the source was stopped.
    float Time() const { return time_; }
    // Moves the clip to a position, clamped to its length.
    void SetTime(float seconds);
    const std::vector<AudioOneShot>& OneShots() const { return oneShots_; }

private:
    friend class AudioSystem;

    // The clip (not a one-shot) is started or was moved since the backend last heard of it.
    uint64_t Generation() const { return generation_; }
    bool ClipActive() const { return playing_; }
    void Advance(float seconds);

    std::shared_ptr<const AudioClip> clip_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    bool mute_ = false;
    bool spatial_ = false;
    glm::vec3 position_{0.0f};
    float minDistance_ = 1.0f;
    float maxDistance_ = 500.0f;
    std::shared_ptr<AudioMixerGroup> output_;

    bool playing_ = false;
    bool paused_ = false;
    float time_ = 0.0f;
    uint64_t generation_ = 0;
    uint64_t nextOneShot_ = 1;
    std::vector<AudioOneShot> oneShots_;
};

} // namespace engine
