/*
 * Turns sound files into clips. Load reads a whole file and hands the bytes to Decode, which picks
 * a decoder by the leading bytes. An Ogg clip passes through Create without samples and then
 * receives its frame count and compressed bytes, and a non-empty vorbis_ is what later makes
 * Samples decode instead of copy. During static initialization Load is registered with Assets as
 * the loader for clips.
 */
#include "engine/audio/AudioClip.h"

#include "engine/audio/OggDecoder.h"
#include "engine/audio/WavDecoder.h"
#include "engine/core/Assets.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace engine {

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int channels, int frequency,
                                             std::vector<int16_t> samples) {
    if (channels != 1 && channels != 2) return nullptr;
    if (frequency <= 0) return nullptr;
    // An empty vector passes, since 0 divides evenly; the Ogg path in Decode relies on that.
    if (samples.size() % static_cast<size_t>(channels) != 0) return nullptr;
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = std::move(name);
    clip->channels_ = channels;
    clip->frequency_ = frequency;
    // Counted before the vector is moved from below. 88200 stereo values make 44100 frames, one
    // second at 44100 Hz.
    clip->frames_ = samples.size() / static_cast<size_t>(channels);
    clip->samples_ = std::move(samples);
    return clip;
}

std::vector<int16_t> AudioClip::Samples() const {
    if (vorbis_.empty()) return samples_;
    OggInfo info;
    std::vector<int16_t> samples;
    std::string error;
    // The bytes decoded whole at load, so they decode again.
    DecodeOgg(vorbis_, info, &samples, error);
    return samples;
}

std::shared_ptr<AudioClip> AudioClip::Decode(std::span<const uint8_t> bytes, const std::string& name,
                                             std::string& error) {
    std::string reason;
    std::shared_ptr<AudioClip> clip;
    if (LooksLikeOgg(bytes)) {
        OggInfo info;
        // With no vector to fill, only info is used here; Samples passes one when the PCM is
        // wanted.
        if (DecodeOgg(bytes, info, nullptr, reason)) {
            clip = Create(name, info.channels, info.frequency, {});
            clip->frames_ = info.frames;
            clip->vorbis_.assign(bytes.begin(), bytes.end());
        }
    } else if (LooksLikeWav(bytes))
        clip = DecodeWav(bytes, name, reason);
    else
        reason = bytes.empty() ? "the file is empty" : "neither an Ogg Vorbis nor a RIFF WAVE file";
    if (!clip) error = name + ": " + reason;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open the file";
        return nullptr;
    }
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = path + ": read error";
        return nullptr;
    }
    auto clip = Decode(bytes, path, error);
    // Errors name the file; the clip itself goes by the file's name, as content refers to it.
    if (clip) clip->name_ = std::filesystem::path(path).stem().string();
    return clip;
}

namespace {
// Clips named in content load through the asset registry.
[[maybe_unused]] const bool clipLoader = [] {
    Assets::Register<AudioClip>(
        [](const std::string& fullPath, std::string& error) { return AudioClip::Load(fullPath, error); });
    return true;
}();
} // namespace

} // namespace engine
