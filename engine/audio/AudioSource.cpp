/*
 * Holds the playback timeline of one source as plain state, without calling a backend. The control
 * methods change flags and positions, Advance moves them on by elapsed time, and the audio system
 * reads the result to start, change or stop voices.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

namespace engine {

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    if (clip == clip_) return;
    clip_ = std::move(clip);
    playing_ = false;
    time_ = 0.0f;
    // Remaining one-shots share the pause flag, so it is cleared only when there are none to hold.
    if (oneShots_.empty()) paused_ = false;
}

void AudioSource::SetVolume(float volume) {
    // Written so that NaN fails the comparison and becomes 0.
    volume_ = volume >= 0.0f ? std::min(volume, 1.0f) : 0.0f;
}

void AudioSource::SetPitch(float pitch) {
    pitch_ = pitch >= 0.0f ? pitch : 0.0f;
}

void AudioSource::SetDistances(float minDistance, float maxDistance) {
    minDistance_ = minDistance > 0.0f ? minDistance : 0.0f;
    maxDistance_ = maxDistance > minDistance_ ? maxDistance : minDistance_;
}

void AudioSource::Play() {
    if (!clip_) return;
    playing_ = true;
    paused_ = false;
    time_ = 0.0f;
    // Tells the audio system to restart the voice even if the clip was already playing.
    ++generation_;
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (!clip) return;
    oneShots_.push_back({nextOneShot_++, std::move(clip), volumeScale >= 0.0f ? volumeScale : 0.0f, 0.0f});
}

void AudioSource::Pause() {
    if (playing_ || !oneShots_.empty()) paused_ = true;
}

void AudioSource::UnPause() {
    paused_ = false;
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    time_ = 0.0f;
    oneShots_.clear();
}

void AudioSource::SetTime(float seconds) {
    if (!clip_) return;
    time_ = seconds >= 0.0f ? std::min(seconds, clip_->Length()) : 0.0f;
    // A playing voice has to be started again at the new offset.
    if (playing_) ++generation_;
}

void AudioSource::Advance(float seconds) {
    if (paused_ || !(seconds > 0.0f)) return;
    float step = seconds * pitch_;
    if (playing_) {
        float length = clip_->Length();
        time_ += step;
        if (time_ >= length) {
            if (loop_ && length > 0.0f) {
                // Keeps the overshoot: a 2 second clip reaching 2.5 goes on at 0.5.
                time_ = std::fmod(time_, length);
            } else {
                playing_ = false;
                time_ = 0.0f;
            }
        }
    }
    for (auto& shot : oneShots_)
        shot.time += step;
    std::erase_if(oneShots_, [](const AudioOneShot& s) { return s.time >= s.clip->Length(); });
}

} // namespace engine
