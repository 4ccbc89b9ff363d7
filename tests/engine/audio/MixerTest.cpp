/*
 * Checks the step from decibels to linear gain, and how mixer groups combine those gains. A level
 * reaches a group either directly or through a named parameter exposed on the mixer, and the
 * group's gain is multiplied by those of its parents. Refused calls must leave levels and output
 * arguments as they were.
 */
#include "engine/audio/AudioMixer.h"
#include "engine/audio/Decibels.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace engine;

TEST(DecibelsTest, GainTable) {
    struct Case {
        float decibels;
        float gain;
    };
    // Gain is 10 to the power of dB / 20, so -20 dB gives 0.1. From -80 dB down the result is
    // exactly 0, while -79.9 still gives about 0.0001. Above 20 dB it stays at 10, and NaN counts
    // as silence.
    const Case cases[] = {{0.0f, 1.0f},
                          {-6.0206f, 0.5f},
                          {-20.0f, 0.1f},
                          {-40.0f, 0.01f},
                          {-79.9f, 1.0116e-4f},
                          {-80.0f, 0.0f},
                          {-200.0f, 0.0f},
                          {6.0206f, 2.0f},
                          {20.0f, 10.0f},
                          {60.0f, 10.0f},
                          {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                          {-std::numeric_limits<float>::infinity(), 0.0f}};
    for (const Case& c : cases)
        EXPECT_NEAR(DecibelsToGain(c.decibels), c.gain, c.gain * 1e-3f + 1e-7f) << c.decibels << " dB";
}

TEST(AudioMixerTest, ExposedParametersSetTheirGroupOnly) {
    auto mixer = AudioMixer::CreateDefault();
    auto music = mixer->FindGroup("Music");
    auto sound = mixer->FindGroup("Sound");
    ASSERT_TRUE(music && sound);
    EXPECT_EQ(music->Parent(), mixer->Master());

    // Starts away from the expected 0, so the check fails if GetFloat succeeds without writing.
    float db = 1.0f;
    ASSERT_TRUE(mixer->GetFloat("musicVolume", db));
    EXPECT_EQ(db, 0.0f);
    ASSERT_TRUE(mixer->SetFloat("musicVolume", -40.0f));
    ASSERT_TRUE(mixer->GetFloat("musicVolume", db));
    EXPECT_EQ(db, -40.0f);
    EXPECT_NEAR(music->Gain(), 0.01f, 1e-6f);
    EXPECT_EQ(sound->Gain(), 1.0f);

    ASSERT_TRUE(mixer->SetFloat("soundVolume", -80.0f));
    EXPECT_EQ(sound->Gain(), 0.0f);
}

TEST(AudioMixerTest, GroupGainIncludesItsParents) {
    auto mixer = AudioMixer::CreateDefault();
    // A default mixer has no parameter for its master group, so it must be exposed before SetFloat
    // can reach it.
    ASSERT_TRUE(mixer->ExposeParameter("masterVolume", mixer->Master()));
    auto ui = mixer->AddGroup("Interface", mixer->FindGroup("Sound"));
    ASSERT_TRUE(ui);
    ui->SetDecibels(-20.0f);
    mixer->SetFloat("soundVolume", -6.0206f);
    mixer->SetFloat("masterVolume", -6.0206f);
    // Three levels multiply: the group's own 0.1, then 0.5 from Sound and 0.5 from the master,
    // 0.025 in all.
    EXPECT_NEAR(ui->Gain(), 0.1f * 0.5f * 0.5f, 1e-5f);
}

TEST(AudioMixerTest, RefusesUnknownParametersBadLevelsAndForeignGroups) {
    auto mixer = AudioMixer::CreateDefault();
    // Has to exist before the failing call, whose error it is meant to catch.
    LogCapture log;
    EXPECT_FALSE(mixer->SetFloat("masterVolume", -3.0f));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"masterVolume\""));
    float db = 7.0f;
    EXPECT_FALSE(mixer->GetFloat("masterVolume", db));
    EXPECT_EQ(db, 7.0f);

    // Sets a known level first, so a refused NaN can be told from one that reset the group.
    mixer->SetFloat("musicVolume", -10.0f);
    EXPECT_FALSE(mixer->SetFloat("musicVolume", std::numeric_limits<float>::quiet_NaN()));
    mixer->GetFloat("musicVolume", db);
    EXPECT_EQ(db, -10.0f);

    auto other = AudioMixer::CreateDefault();
    // The name is already taken in this mixer; the two calls after it fail because their groups
    // belong to the other one.
    EXPECT_EQ(mixer->AddGroup("Music", mixer->Master()), nullptr);
    EXPECT_EQ(mixer->AddGroup("Extra", other->Master()), nullptr);
    EXPECT_FALSE(mixer->ExposeParameter("x", other->FindGroup("Music")));
}
