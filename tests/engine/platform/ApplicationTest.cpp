/*
 * Checks the static Application functions and the rule for which link addresses may be opened.
 * Frame rate, sleep timeout, quit flag and URL opener are shared by the whole process, so tests
 * set the state they need first and take their opener away at the end. Pause and quit notices are
 * sent once with an Engine alive and once without. The address rule is tested first by itself and
 * then through OpenURL, where a refused address must not reach the opener.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/LinkAddress.h"

using namespace engine;

namespace {

TEST(Application, RunsAsTheLinuxDesktopPlayerWithTheBuildVersion) {
    EXPECT_EQ(Application::platform(), RuntimePlatform::LinuxPlayer);
    EXPECT_EQ(Application::version(), TARNEL_VERSION);
    EXPECT_FALSE(Application::version().empty());
}

TEST(Application, TargetFrameRateKeepsPositiveRatesAndTreatsTheRestAsPlatformRate) {
    Application::SetTargetFrameRate(60);
    EXPECT_EQ(Application::targetFrameRate(), 60);
    // Zero isn't kept as it is: it reads back as -1, until a positive rate replaces it.
    Application::SetTargetFrameRate(0);
    EXPECT_EQ(Application::targetFrameRate(), -1);
    Application::SetTargetFrameRate(30);
    EXPECT_EQ(Application::targetFrameRate(), 30);
}

TEST(Application, SleepTimeoutIsKeptWithoutAVideoLayer) {
    Application::SetSleepTimeout(SleepTimeout::NeverSleep);
    EXPECT_EQ(Application::sleepTimeout(), SleepTimeout::NeverSleep);
    Application::SetSleepTimeout(SleepTimeout::SystemSetting);
    EXPECT_EQ(Application::sleepTimeout(), SleepTimeout::SystemSetting);
}

TEST(Application, QuitRequestIsAFlagTheMainLoopReads) {
    // The flag outlives a test, so it is cleared before its unset state is checked.
    Application::CancelQuit();
    EXPECT_FALSE(Application::isQuitRequested());
    Application::Quit();
    EXPECT_TRUE(Application::isQuitRequested());
    Application::CancelQuit();
    EXPECT_FALSE(Application::isQuitRequested());
}

class LifecycleListener : public Behaviour {
public:
    // Keeps the notices in the order they came, so one comparison checks order and number
    // together.
    std::vector<std::string> calls;
    void OnApplicationPause(bool paused) override { calls.push_back(paused ? "pause" : "resume"); }
    void OnApplicationQuit() override { calls.push_back("quit"); }
};

TEST(Application, PauseAndQuitNotificationsReachRunningBehaviours) {
    Engine engine;
    Scene* scene = engine.CreateScene("Test");
    engine.ActivateScene(scene);
    auto* running = GameObject::Create("running", scene)->AddComponent<LifecycleListener>();
    auto* disabled = GameObject::Create("disabled", scene)->AddComponent<LifecycleListener>();
    // Disabled before the first frame, so this listener is never enabled while a frame runs or a
    // notice is sent.
    disabled->SetEnabled(false);
    engine.Frame(1.0 / 60);

    Application::NotifyPause(true);
    Application::NotifyPause(false);
    Application::NotifyQuit();

    EXPECT_EQ(running->calls, (std::vector<std::string>{"pause", "resume", "quit"}));
    EXPECT_TRUE(disabled->calls.empty());
}

TEST(Application, NotificationsWithoutAnEngineDoNothing) {
    // An engine still alive from elsewhere would receive the notices and make this a different
    // test. Beyond this check, the test passes if both calls simply return.
    ASSERT_FALSE(Engine::Exists());
    Application::NotifyPause(true);
    Application::NotifyQuit();
}

TEST(LinkAddress, OnlyWebAndMailAddressesWithoutSpecialCharactersPass) {
    struct Case {
        const char* address;
        bool openable;
    };
    const Case cases[] = {
        {"https://example.org/privacy", true},
        {"HTTP://example.org", true},
        {"mailto:team@example.org", true},
        {"https://", false},
        {"mailto:", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"/usr/bin/xterm", false},
        {"https://example.org/a b", false},
        {"https://example.org/\"; rm -rf ~", false},
        {"https://example.org/\nnext", false},
        {"https://example.org/`id`", false},
        {"https://exämple.org", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsOpenableLinkAddress(c.address), c.openable) << c.address;
}

TEST(Application, OpenUrlHandsOnlyOpenableAddressesToTheOpener) {
    std::vector<std::string> opened;
    Application::SetUrlOpener([&](const std::string& a) {
        opened.push_back(a);
        return true;
    });
    LogCapture log;
    EXPECT_TRUE(Application::OpenURL("https://example.org/page"));
    EXPECT_FALSE(Application::OpenURL("file:///home"));
    // The opener refers to the local vector, so it is removed before that vector goes out of
    // scope.
    Application::SetUrlOpener({});

    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/page"});
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Refused to open a link"));
    EXPECT_FALSE(log.Contains("file:///home")) << "the refused address is not echoed";
}

TEST(Application, OpenerFailureIsReported) {
    // The address used here passes the rule, so the false result can only come from the opener.
    Application::SetUrlOpener([](const std::string&) { return false; });
    EXPECT_FALSE(Application::OpenURL("https://example.org"));
    Application::SetUrlOpener({});
}

} // namespace
