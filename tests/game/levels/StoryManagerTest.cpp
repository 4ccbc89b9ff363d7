// The story interlude: parts shown in turn as each one's animation ends, its music, its lighting.
#include <gtest/gtest.h>

#include <string>

#include "engine/rendering/RenderSettings.h"
#include "engine/testing/Harness.h"
#include "engine/time/Clock.h"
#include "game/effects/AudioManager.h"
#include "game/levels/StoryManager.h"

namespace {

// Nine parts without animations of their own: the test ends each part as its animation would.
std::string StoryScene(int parts, float timeout) {
    std::string objects = R"(
        {"id": "audio", "name": "Audio", "components": [{"type": "AudioManager",
          "musicSource": {"ref": "music/SoundSource"}, "effectsSource": {"ref": "effects/SoundSource"}}]},
        {"id": "music", "name": "Music", "components": [{"type": "SoundSource", "loop": true}]},
        {"id": "effects", "name": "Effects", "components": [{"type": "SoundSource"}]},
        {"id": "story-music", "name": "StoryMusic", "components": [{"type": "SoundSource", "clip": "sounds/music_focus.ogg"}]},
        {"id": "backdrop", "name": "Backdrop", "active": false},
        {"id": "fade", "name": "Fade", "components": [{"type": "UIAlpha", "_duration": 1}]})";
    // refs grows in step with objects, so entry n of _storyParts is the object with id pn. The
    // comma goes before each entry but the first: with parts = 1 the list holds just p0.
    std::string refs;
    for (int i = 0; i < parts; ++i) {
        objects += R"(, {"id": "p)" + std::to_string(i) + R"(", "name": "Part)" + std::to_string(i) +
                   R"(", "active": false})";
        refs += std::string(i ? ", " : "") + R"({"ref": "p)" + std::to_string(i) + R"("})";
    }
    // std::to_string writes six decimals, so a timeout of 5 becomes 5.000000, which JSON still
    // reads as a number.
    objects += R"(, {"id": "story", "name": "Story", "components": [{"type": "StoryManager",
        "_persistentObjects": [{"ref": "backdrop"}], "_fade": {"ref": "fade/UIAlpha"},
        "_storyMusic": {"ref": "story-music/SoundSource"}, "_partTimeout": )" +
               std::to_string(timeout) + R"(, "_storyParts": [)" + refs + "]}]}";
    return R"({"objects": [)" + objects + "]}";
}

class StoryTest : public ::testing::Test {
protected:
    // Has to run first in a test: story is null until then, and Shown, BackdropShown and Music
    // read through it. The default limit of 60 s is longer than the tests that use it let a part
    // run, so the timeout stays out of their way.
    void Load(int parts = 9, float timeout = 60) {
        ASSERT_NE(h.LoadSceneJson(StoryScene(parts, timeout), "MainMenu", engine::LoadSceneMode::Single),
                  nullptr);
        // The streamed message is evaluated only when the assertion fails, so front() is not
        // called on an empty list.
        ASSERT_TRUE(h.ContentErrors().empty()) << h.ContentErrors().front();
        story = StoryManager::Instance();
        ASSERT_NE(story, nullptr);
    }
    bool Shown(int part) const { return story->_storyParts[static_cast<size_t>(part)]->activeSelf(); }
    bool BackdropShown() const { return story->_persistentObjects[0]->activeSelf(); }
    engine::AudioSource& Music() const { return story->_storyMusic->Source(); }
    // The render settings are static and outlive the fixture; without the reset, the ambient mode
    // a story sets would leak into the next test of the process.
    ~StoryTest() override { engine::RenderSettings::Reset(); }

    engine::testing::Harness h{engine::testing::Harness::Options{0.05, true}};
    StoryManager* story = nullptr;
};

TEST_F(StoryTest, PartsFollowEachOtherAsEachEndsAndOnlyTheLastOneFadesTheMusic) {
    Load();
    story->PlayStory(3);
    EXPECT_TRUE(story->IsStoryActive);
    EXPECT_EQ(engine::RenderSettings::ambientMode, engine::AmbientMode::Flat);
    // The waits bracket each delay: 1.9 s is just short of the 2 s, and the further 0.2 s passes
    // it.
    h.RunSeconds(1.9);
    EXPECT_FALSE(Shown(0)) << "the backdrop and the first part wait 2 s";
    EXPECT_FALSE(BackdropShown());
    h.RunSeconds(0.2);
    EXPECT_TRUE(Shown(0));
    EXPECT_TRUE(BackdropShown());
    EXPECT_TRUE(Music().IsPlaying());
    EXPECT_FLOAT_EQ(Music().Volume(), StoryManager::MusicVolume);
    EXPECT_FALSE(Music().Loop());

    // Each round first lets 2 s pass to show that time alone does not advance the story, then ends
    // the part by hand. The next part must be active at once, since no frame runs between the call
    // and the check. FadeMusic is called in each round, and 4.1 s later the volume is unchanged
    // for parts 1 and 2 but near zero for part 3, the number given to PlayStory.
    for (int part = 1; part <= 3; ++part) {
        SCOPED_TRACE(part);
        h.RunSeconds(2);
        EXPECT_FALSE(Shown(part)) << "a part waits for the one before to end";
        story->OnStoryPartEnded();
        EXPECT_TRUE(Shown(part));
        EXPECT_TRUE(Shown(part - 1)) << "earlier parts stay";
        story->FadeMusic();
        h.RunSeconds(4.1);
        if (part < 3)
            EXPECT_FLOAT_EQ(Music().Volume(), StoryManager::MusicVolume);
        else
            EXPECT_NEAR(Music().Volume(), 0, 0.01f);
    }
    EXPECT_FALSE(Shown(4));

    story->OnStoryPartEnded();
    h.RunSeconds(1.9);
    EXPECT_TRUE(story->IsStoryActive) << "the closing cover takes 2 s";
    // If this second call restarted the cover, the story would still be active 2.1 s after the
    // first call, and the check below would fail.
    story->OnStoryPartEnded(); // a late end event of the last part
    h.RunSeconds(0.2);
    EXPECT_FALSE(story->IsStoryActive);
    for (int part = 0; part < 9; ++part)
        EXPECT_FALSE(Shown(part));
    EXPECT_FALSE(BackdropShown());
    EXPECT_EQ(engine::RenderSettings::ambientMode, engine::AmbientMode::Skybox);
    EXPECT_NEAR(engine::RenderSettings::ambientSkyColor().r, 0.212f, 1e-5f);
    EXPECT_NEAR(engine::RenderSettings::ambientSkyColor().b, 0.259f, 1e-5f);
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0u);
}

TEST_F(StoryTest, TheStoryAfterTheLastChapterLoopsItsMusicAndNeverFadesIt) {
    Load();
    story->PlayStory(StoryManager::FinalStory);
    h.RunSeconds(2.1);
    // The calls follow each other without a frame between them, so each must advance the story by
    // itself to arrive at part FinalStory.
    for (int part = 0; part < StoryManager::FinalStory; ++part)
        story->OnStoryPartEnded();
    EXPECT_TRUE(Shown(StoryManager::FinalStory));
    EXPECT_TRUE(Music().Loop());
    story->FadeMusic();
    h.RunSeconds(4.1);
    EXPECT_FLOAT_EQ(Music().Volume(), StoryManager::MusicVolume);
}

TEST_F(StoryTest, APartThatNeverReportsItsEndIsEndedSoTheGameGoesOn) {
    Load(9, 5);
    story->PlayStory(0);
    // The test never ends part 0 itself. The story still runs at 7.9 s and must be over by 10.2 s,
    // which leaves room for the limit of 5 s and the closing cover.
    h.RunSeconds(7.9);
    EXPECT_TRUE(story->IsStoryActive);
    h.RunSeconds(0.2 + 2.1);
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Warning, "Story part 0 did not report its end"));
    EXPECT_FALSE(story->IsStoryActive);
}

TEST_F(StoryTest, AMissingPartIsReportedAndSkipped) {
    Load(1);
    // Story 1 needs parts 0 and 1, but the scene has just part 0. Ending part 0 logs the error,
    // and the story then closes without another end event.
    story->PlayStory(1);
    h.RunSeconds(2.1);
    story->OnStoryPartEnded();
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "Story part 1 is missing"));
    h.RunSeconds(2.1);
    EXPECT_FALSE(story->IsStoryActive);
}

} // namespace
