#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A node of a mixer's group tree; its gain applies to every source routed to it and to its children.
class AudioMixerGroup {
public:
    AudioMixerGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent);

    const std::string& Name() const { return name_; }
    const std::shared_ptr<AudioMixerGroup>& Parent() const { return parent_; }
    float Decibels() const { return decibels_; }
    void SetDecibels(float decibels) { decibels_ = decibels; }
    // This group's gain times its parents'.
    float Gain() const;

private:
    std::string name_;
    std::shared_ptr<AudioMixerGroup> parent_;
    float decibels_ = 0.0f;
};

// A tree of groups under "Master" with named float parameters, each the level of one group in decibels.
class AudioMixer {
public:
    AudioMixer();

    // Master with "Music" (exposed as "musicVolume") and "Sound" (exposed as "soundVolume").
    static std::shared_ptr<AudioMixer> CreateDefault();

    const std::shared_ptr<AudioMixerGroup>& Master() const { return master_; }
    // nullptr when the name is taken or the parent is not one of this mixer's groups.
    std::shared_ptr<AudioMixerGroup> AddGroup(const std::string& name,
                                              const std::shared_ptr<AudioMixerGroup>& parent);
    std::shared_ptr<AudioMixerGroup> FindGroup(const std::string& name) const;
    // False when the group is not one of this mixer's.
    bool ExposeParameter(const std::string& parameter, const std::shared_ptr<AudioMixerGroup>& group);

    // False (and nothing changes) for an unknown parameter or a level that is not a finite number.
    bool SetFloat(const std::string& parameter, float decibels);
    bool GetFloat(const std::string& parameter, float& decibels) const;

private:
    std::shared_ptr<AudioMixerGroup> master_;
    std::vector<std::shared_ptr<AudioMixerGroup>> groups_;
    std::map<std::string, std::shared_ptr<AudioMixerGroup>> parameters_;
};

} // namespace engine
