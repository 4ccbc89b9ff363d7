/*
 * Checks small components and value types around the game: achievements, analytics, web links,
 * platform filtering and color records. Tests of components that open pages share a fixture that
 * swaps the application's URL opener for one that records addresses, so results are read from a
 * list and no browser is started. Analytics and achievements are observed through their own state
 * and the captured log. The platform and color rules are also checked directly on values, without
 * a scene.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "game/foundation/AchievementsManager.h"
#include "game/foundation/Analytics.h"
#include "game/foundation/ColorSpaces.h"
#include "game/foundation/DisableIfNotPlatform.h"
#include "game/foundation/Functions.h"
#include "game/foundation/Links.h"
#include "game/foundation/RateUs.h"
#include "game/foundation/Social.h"
#include "game/foundation/SocialButtons.h"
#include "tests/game/foundation/FoundationFixture.h"

using engine::RuntimePlatform;

namespace {

// The numbers run in blocks of seven levels. With the tutorial at 0 and the whole game at 8, level
// n is n, its expert entry 8 + n, genius 15 + n and art 22 + n, so level 7 art is 29. The value 30
// is the first outside the range and has no name.
TEST(AchievementIds, ValuesFollowTheChapterNumbering) {
    EXPECT_EQ(static_cast<int>(Achievement::ACH_TUTORIAL_COMPLETED), 0);
    EXPECT_EQ(static_cast<int>(Achievement::ACH_LEVEL_3_COMPLETED), 3);
    EXPECT_EQ(static_cast<int>(Achievement::ACH_GAME_COMPLETED), 8);
    EXPECT_EQ(static_cast<int>(Achievement::ACH_LEVEL_1_EXPERT), 9);
    EXPECT_EQ(static_cast<int>(Achievement::ACH_LEVEL_7_GENIUS), 22);
    EXPECT_EQ(static_cast<int>(Achievement::ACH_LEVEL_7_ART), 29);
    EXPECT_STREQ(ToString(Achievement::ACH_LEVEL_4_GENIUS), "ACH_LEVEL_4_GENIUS");
    EXPECT_STREQ(ToString(static_cast<Achievement>(30)), "unknown");
}

class HooksTest : public EngineTest {
protected:
    HooksTest() {
        // The opener keeps a pointer to this fixture and returns true as if the page had opened.
        engine::Application::SetUrlOpener([this](const std::string& a) {
            opened.push_back(a);
            return true;
        });
    }
    // Without this reset the application would keep an opener that points at a destroyed fixture.
    ~HooksTest() override { engine::Application::SetUrlOpener({}); }
    std::vector<std::string> opened;
};

// LogEvent records the text it is given, while InvokeHook looks a hook up by name. An unknown name
// returns false, logs a warning and adds nothing to sentEvents.
TEST_F(HooksTest, AnalyticsRecordsLocallyAndCallsHooksByName) {
    auto* analytics = Make("Analytics")->AddComponent<Analytics>();
    engine::LogCapture log;
    analytics->LogEvent("level2_finished");
    EXPECT_TRUE(analytics->InvokeHook("LogPauseButton"));
    EXPECT_FALSE(analytics->InvokeHook("LogNothing"));
    EXPECT_EQ(analytics->sentEvents, (std::vector<std::string>{"level2_finished", "LogPauseButton"}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "analytics: level2_finished"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "LogNothing"));
    EXPECT_TRUE(opened.empty()) << "nothing leaves the device";
}

TEST_F(HooksTest, AchievementsAreInitialisedAtStartAndUnlockedOnce) {
    auto* achievements = Make("Achievements")->AddComponent<AchievementsManager>();
    // One frame lets the component start before anything is unlocked. The capture begins after it,
    // so messages from the start are not counted.
    Frames(1);
    engine::LogCapture log;
    achievements->Unlock(Achievement::ACH_GAME_COMPLETED);
    achievements->Unlock(Achievement::ACH_GAME_COMPLETED);
    EXPECT_TRUE(achievements->IsUnlocked(Achievement::ACH_GAME_COMPLETED));
    EXPECT_FALSE(achievements->IsUnlocked(Achievement::ACH_LEVEL_1_ART));
    // Two unlocks and one message: the repeated call is ignored.
    EXPECT_EQ(log.Count(engine::LogLevel::Info), 1u);
}

TEST_F(HooksTest, RateButtonLogsThenOpensTheStorePage) {
    auto* analytics = Make("Analytics")->AddComponent<Analytics>();
    // The argument true shows up in the event as the ending " menu".
    Make("Rate")->AddComponent<RateUs>()->OnRateUsClicked(true);
    EXPECT_EQ(analytics->sentEvents, std::vector<std::string>{"LogRateButton menu"});
    EXPECT_EQ(opened, std::vector<std::string>{Links::StoreRatingPage});
}

TEST_F(HooksTest, EverySocialButtonOpensItsOwnWebPage) {
    auto* buttons = Make("Buttons")->AddComponent<SocialButtons>();
    auto* social = Make("Social")->AddComponent<MyNamespace::Social>();
    buttons->OnDiscordClicked();
    buttons->OnInstagramClicked();
    buttons->OnTwitterClicked();
    buttons->OnYoutubeClicked();
    buttons->OnSteamClicked();
    buttons->OnMSClicked();
    buttons->OnNewsletterClicked();
    social->OnTwitterClicked();
    social->OnInstagramClicked();
    Functions::ShowToS();
    ASSERT_EQ(opened.size(), 10u);
    // The first seven addresses come from the seven buttons. A set drops duplicates, so a size of
    // 7 means no two buttons share a page.
    EXPECT_EQ(std::unordered_set<std::string>(opened.begin(), opened.begin() + 7).size(), 7u);
    EXPECT_EQ(opened[7], Links::MessageProfile);
    EXPECT_EQ(opened[8], Links::PhotoProfile);
    EXPECT_EQ(opened[9], Links::PrivacyPage);
}

// A platform with its own bit is shown only when the mask has that bit. PS4 has none: it is shown
// with the Android mask but hidden with mask 0. Windows in the editor counts as Pc, and the X86
// store player as WSA.
TEST(DisableIfNotPlatformMask, PlatformBitsAndTheRuleForUnlistedPlatforms) {
    const int android = static_cast<int>(AvailablePlatforms::Android);
    const int linux = static_cast<int>(AvailablePlatforms::Linux);
    struct Case {
        int mask;
        RuntimePlatform platform;
        bool shown;
    };
    for (Case c :
         {Case{android, RuntimePlatform::IPhonePlayer, false}, Case{android, RuntimePlatform::Android, true},
          Case{linux, RuntimePlatform::LinuxPlayer, true}, Case{android, RuntimePlatform::LinuxPlayer, false},
          Case{static_cast<int>(AvailablePlatforms::Pc), RuntimePlatform::WindowsEditor, true},
          Case{static_cast<int>(AvailablePlatforms::WSA), RuntimePlatform::WSAPlayerX86, true},
          Case{android, RuntimePlatform::PS4, true}, Case{0, RuntimePlatform::PS4, false},
          Case{0, RuntimePlatform::LinuxPlayer, false}})
        EXPECT_EQ(DisableIfNotPlatform::IsAvailable(c.mask, c.platform), c.shown)
            << c.mask << " " << ToString(c.platform);
}

class DisableIfNotPlatformTest : public EngineTest {};

TEST_F(DisableIfNotPlatformTest, HidesItsObjectWhenEnabledOffItsPlatforms) {
    for (int mask :
         {static_cast<int>(AvailablePlatforms::Linux), static_cast<int>(AvailablePlatforms::iOS)}) {
        engine::GameObject* go = Make("button");
        // The object is inactive while the component is added and its mask set, so the check that
        // runs on enabling already sees the right mask.
        go->SetActive(false);
        go->AddComponent<DisableIfNotPlatform>()->_availablePlatforms = mask;
        go->SetActive(true);
        Frames(1);
        // Expects the tests to run on Linux: that mask leaves the object active, and the iOS mask
        // switches it off.
        EXPECT_EQ(go->activeSelf(), mask == static_cast<int>(AvailablePlatforms::Linux)) << mask;
    }
}

// RGB limits its parts to 0 to 255 in the constructor and in the setter, so 300 becomes 255 and -5
// becomes 0. CMYK limits to 1 in the setter only. CIEXYZ cuts each part to the D65 white point,
// which is why (2, 2, 2) equals it.
TEST(ColorSpaceRecords, ClampingEqualityAndHash) {
    RGB rgb(300, -5, 128);
    EXPECT_EQ(rgb, RGB(255, 0, 128));
    rgb.SetGreen(999);
    EXPECT_EQ(rgb.Green(), 255);
    EXPECT_EQ(CIEXYZ(2, 2, 2), CIEXYZ::D65);
    CMYK unclamped(2, 0, 0, 0);
    EXPECT_EQ(unclamped.Cyan(), 2) << "the constructor keeps its values";
    unclamped.SetCyan(2);
    EXPECT_EQ(unclamped.Cyan(), 1);
    EXPECT_EQ(CMYK(0.1, 0.2, 0.3, 0.4), CMYK(0.1, 0.2, 0.3, 0.4));
    EXPECT_NE(CIELab(1, 2, 3), CIELab::Empty);
    // Equal values must hash equally, or lookups in unordered containers would miss them.
    EXPECT_EQ(std::hash<RGB>{}(RGB(1, 2, 3)), std::hash<RGB>{}(RGB(1, 2, 3)));
    EXPECT_EQ(std::hash<CMYK>{}(CMYK::Empty), std::hash<CMYK>{}(CMYK(0, 0, 0, 0)));
}

} // namespace
