#include "engine/audio/OpenAlBackend.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"

#include "tests/engine/audio/AudioTestSupport.h"

#include <gtest/gtest.h>

using namespace engine;
using audiotest::MakeClip;

namespace {

// OpenAL Soft's null driver mixes in real time into nothing: a real device for machines without sound.
class OpenAlBackendTest : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        auto backend = OpenAlBackend::Open(error);
        if (!backend) GTEST_SKIP() << "no OpenAL device: " << error;
        openAl = backend.get();
        system = std::make_unique<AudioSystem>(std::move(backend));
    }

    VoiceStatus StatusOfClip(const AudioSource& s) { return openAl->Status(system->ClipVoice(s)); }

    audiotest::ScopedEnv driver{"ALSOFT_DRIVERS", "null"};
    OpenAlBackend* openAl = nullptr;
    std::unique_ptr<AudioSystem> system;
    std::shared_ptr<AudioClip> longClip = MakeClip("long", 30.0f);
};

} // namespace

TEST_F(OpenAlBackendTest, VoicesFollowPlayPauseAndStop) {
    auto source = system->CreateSource();
    source->SetClip(longClip);
    source->Play();
    system->Update(0.016f);
    EXPECT_EQ(StatusOfClip(*source), VoiceStatus::Playing);

    source->Pause();
    system->Update(0.016f);
    EXPECT_EQ(StatusOfClip(*source), VoiceStatus::Paused);
    source->UnPause();
    system->Update(0.016f);
    EXPECT_EQ(StatusOfClip(*source), VoiceStatus::Playing);

    VoiceId voice = system->ClipVoice(*source);
    source->Stop();
    system->Update(0.016f);
    EXPECT_EQ(openAl->Status(voice), VoiceStatus::Unknown);
}

TEST_F(OpenAlBackendTest, OneShotsGetVoicesOfTheirOwnAndClipsShareABuffer) {
    auto a = system->CreateSource();
    auto b = system->CreateSource();
    a->SetClip(longClip);
    b->SetClip(longClip);
    a->Play();
    b->Play();
    auto shot = MakeClip("shot", 10.0f);
    for (int i = 0; i < 3; ++i)
        a->PlayOneShot(shot);
    system->Update(0.016f);
    EXPECT_EQ(openAl->BufferCount(), 2u);
    auto shots = system->OneShotVoices(*a);
    ASSERT_EQ(shots.size(), 3u);
    for (VoiceId v : shots)
        EXPECT_EQ(openAl->Status(v), VoiceStatus::Playing);
    EXPECT_EQ(StatusOfClip(*a), VoiceStatus::Playing);
    EXPECT_EQ(StatusOfClip(*b), VoiceStatus::Playing);

    // Once the one-shots are over and nothing holds their clip, its buffer goes.
    a->Stop();
    shot.reset();
    system->Update(0.016f);
    EXPECT_EQ(openAl->BufferCount(), 1u);
}

TEST_F(OpenAlBackendTest, ReportsTheSameTimelineAsTheNullBackend) {
    AudioSystem reference(std::make_unique<NullAudioBackend>());
    auto clip = MakeClip("clip", 1.0f);
    auto heard = system->CreateSource();
    auto counted = reference.CreateSource();
    for (auto* s : {heard.get(), counted.get()}) {
        s->SetClip(clip);
        s->SetPitch(1.5f);
        s->Play();
    }
    for (int frame = 0; frame < 60; ++frame) {
        if (frame == 10) {
            heard->Pause();
            counted->Pause();
        }
        if (frame == 20) {
            heard->UnPause();
            counted->UnPause();
        }
        system->Update(0.02f);
        reference.Update(0.02f);
        ASSERT_EQ(heard->IsPlaying(), counted->IsPlaying()) << "frame " << frame;
        ASSERT_EQ(heard->Time(), counted->Time()) << "frame " << frame;
    }
    EXPECT_FALSE(heard->IsPlaying());
    EXPECT_EQ(system->ClipVoice(*heard), 0u);
}
