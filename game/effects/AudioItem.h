#pragma once
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Reflection.h"

// Clips in content are named by their path under assets/, like every other asset.
template <> struct engine::FieldCodec<std::shared_ptr<const engine::AudioClip>> {
    static void Read(const Json& j, std::shared_ptr<const AudioClip>& clip, LoadContext& ctx) {
        if (j.is_null()) return clip.reset();
        if (!j.is_string()) return ctx.Error("expected a sound path");
        std::string error;
        auto loaded = ctx.LoadAsset(std::type_index(typeid(AudioClip)), j.get<std::string>(), error);
        if (!loaded)
            return ctx.Error(error.empty() ? "cannot load sound '" + j.get<std::string>() + "'" : error);
        clip = std::static_pointer_cast<const AudioClip>(loaded);
    }
    static Json Write(const std::shared_ptr<const AudioClip>& clip, SaveContext& ctx) {
        if (!clip) return nullptr;
        return ctx.AssetToJson(std::const_pointer_cast<AudioClip>(clip));
    }
};

// One sound of a bank: what AudioManager is handed to play.
struct AudioItem {
    std::shared_ptr<const engine::AudioClip> clip;
    bool loop = false;
    float volumeScale = 1;

    static void Reflect(engine::FieldList<AudioItem, void>& f) {
        f.Field("clip", &AudioItem::clip)
            .Field("loop", &AudioItem::loop)
            .Field("volumeScale", &AudioItem::volumeScale);
    }
};
