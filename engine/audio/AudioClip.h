#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

// A sound as interleaved signed 16-bit PCM, mono or stereo. Every source format (8/16/24/32-bit and
// float WAV, Ogg Vorbis) is converted to this one layout so that both backends play the same data. A clip
// read from Ogg Vorbis keeps only the file's bytes, checked and measured at load, and decodes them when
// its samples are asked for: an audio device copies them into a buffer of its own once, and a device that
// plays nothing never needs them.
class AudioClip {
public:
    // nullptr for a channel count other than 1 or 2, a frequency that is not positive, or samples that
    // do not make whole frames.
    static std::shared_ptr<AudioClip> Create(std::string name, int channels, int frequency,
                                             std::vector<int16_t> samples);

    // Reads an OGG or WAV file, told apart by its first bytes; the clip is named after the file without
    // its extension. nullptr and "<path>: <reason>" in error when the file cannot be read or decoded.
    static std::shared_ptr<AudioClip> Load(const std::string& path, std::string& error);
    // The same on bytes in memory; name is used in error texts and becomes the clip's name.
    static std::shared_ptr<AudioClip> Decode(std::span<const uint8_t> bytes, const std::string& name,
                                             std::string& error);

    const std::string& Name() const { return name_; }
    int Channels() const { return channels_; }
    int Frequency() const { return frequency_; }
    size_t Frames() const { return frames_; }
    // Length in seconds at pitch 1.
    float Length() const { return static_cast<float>(Frames()) / static_cast<float>(frequency_); }
    // Decoded anew on each call for a clip read from Ogg Vorbis.
    std::vector<int16_t> Samples() const;

private:
    AudioClip() = default;

    std::string name_;
    int channels_ = 1;
    int frequency_ = 44100;
    size_t frames_ = 0;
    std::vector<int16_t> samples_;
    std::vector<uint8_t> vorbis_;
};

} // namespace engine
