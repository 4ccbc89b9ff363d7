/*
 * Holds the settings with their new-record defaults and ties each one to its stored key. A member
 * is stored only if Reflect lists it.
 */
#pragma once
#include "engine/core/Reflection.h"

// The player's settings inside the stored record. qualitySettings is set from the platform when a
// record is first made.
struct Options {
    bool sound = true;
    bool music = true;
    bool isControlsSwitched = false;
    float sensitivity = 0.45f;
    float soundVolume = 1;
    float musicVolume = 0.75f;
    int qualitySettings = 0;
    int fpsSettings = 30;
    bool isCameraSmoothOff = false;
    bool vsync = true;

    // Renaming a key here orphans the value already stored under the old one: a record without
    // "vsync" keeps the default true.
    static void Reflect(engine::FieldList<Options, void>& f) {
        f.Field("sound", &Options::sound)
            .Field("music", &Options::music)
            .Field("isControlsSwitched", &Options::isControlsSwitched)
            .Field("sensitivity", &Options::sensitivity)
            .Field("soundVolume", &Options::soundVolume)
            .Field("musicVolume", &Options::musicVolume)
            .Field("qualitySettings", &Options::qualitySettings)
            .Field("fpsSettings", &Options::fpsSettings)
            .Field("isCameraSmoothOff", &Options::isCameraSmoothOff)
            .Field("vsync", &Options::vsync);
    }
    // Compares member by member, the floats exactly.
    bool operator==(const Options&) const = default;
};
