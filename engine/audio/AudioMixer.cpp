/*
 * Keeps a tree of volume groups and a map from parameter names to groups. Setting a parameter only
 * stores a decibel level on its group; the linear gain is worked out afresh whenever Gain is
 * called, so a change reaches child groups without any notification.
 */
#include "engine/audio/AudioMixer.h"

#include "engine/audio/Decibels.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioMixerGroup::AudioMixerGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent)
    : name_(std::move(name)), parent_(std::move(parent)) {}

// Recurses up to the root, multiplying linear factors: a group at -20 dB under a master at -20 dB
// gives 0.1 x 0.1 = 0.01.
float AudioMixerGroup::Gain() const {
    float gain = DecibelsToGain(decibels_);
    return parent_ ? gain * parent_->Gain() : gain;
}

AudioMixer::AudioMixer() : master_(std::make_shared<AudioMixerGroup>("Master", nullptr)) {
    groups_.push_back(master_);
}

std::shared_ptr<AudioMixer> AudioMixer::CreateDefault() {
    auto mixer = std::make_shared<AudioMixer>();
    mixer->ExposeParameter("musicVolume", mixer->AddGroup("Music", mixer->Master()));
    mixer->ExposeParameter("soundVolume", mixer->AddGroup("Sound", mixer->Master()));
    return mixer;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(const std::string& name,
                                                      const std::shared_ptr<AudioMixerGroup>& parent) {
    if (FindGroup(name)) return nullptr;
    // The parent must already be listed, which also refuses null, so Master stays the only root
    // and the tree cannot form a cycle.
    if (std::find(groups_.begin(), groups_.end(), parent) == groups_.end()) return nullptr;
    groups_.push_back(std::make_shared<AudioMixerGroup>(name, parent));
    return groups_.back();
}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(const std::string& name) const {
    for (const auto& g : groups_)
        if (g->Name() == name) return g;
    return nullptr;
}

bool AudioMixer::ExposeParameter(const std::string& parameter,
                                 const std::shared_ptr<AudioMixerGroup>& group) {
    if (!group || std::find(groups_.begin(), groups_.end(), group) == groups_.end()) return false;
    // Exposing a name again points it at the new group.
    parameters_[parameter] = group;
    return true;
}

bool AudioMixer::SetFloat(const std::string& parameter, float decibels) {
    auto it = parameters_.find(parameter);
    if (it == parameters_.end()) {
        Log::Error("Audio mixer: no exposed parameter \"" + parameter + "\"");
        return false;
    }
    if (!std::isfinite(decibels)) {
        Log::Error("Audio mixer: \"" + parameter + "\" refused a level that is not a number");
        return false;
    }
    // Stored as given, so GetFloat returns the same number; the floor and cap apply only in
    // DecibelsToGain.
    it->second->SetDecibels(decibels);
    return true;
}

bool AudioMixer::GetFloat(const std::string& parameter, float& decibels) const {
    auto it = parameters_.find(parameter);
    // The caller's value is left untouched for an unknown name.
    if (it == parameters_.end()) return false;
    decibels = it->second->Decibels();
    return true;
}

} // namespace engine
