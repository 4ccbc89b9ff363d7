/*
 * Drives a real but hidden SDL window through the engine and checks how its events become
 * lifecycle callbacks, key state, pointer mode and quit requests. Tests put events on SDL's queue
 * and then run a frame, because the window system reads the queue during the frame. Callbacks land
 * in a global list that is compared and emptied between steps. Signals and changes of the mouse
 * mode are checked without a frame in between, since they act at once.
 */
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputState.h"
#include "engine/window/Window.h"
#include "engine/window/WindowSystem.h"

using namespace engine;

namespace {

// Keeps SDL's video and the GL driver loaded for the whole run: LeakSanitizer can only attribute the
// driver's own leaks while it stays loaded, and reloading it per test is slow.
class VideoEnvironment : public testing::Environment {
public:
    // The zero passed to setenv keeps a driver already chosen in the environment. A failed video
    // start is tolerated here, and each test then skips when its window cannot be opened.
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) SDL_GL_LoadLibrary(nullptr);
    }
};
// GoogleTest takes ownership of the environment. The variable exists so that registration happens
// during static initialisation, before the tests are run.
const auto* const kVideo = testing::AddGlobalTestEnvironment(new VideoEnvironment);

// Global because the recorder is created by the engine and has no link to the fixture. SetUp
// empties it, so nothing carries over between tests.
std::vector<std::string> calls;

class LifecycleRecorder : public Behaviour {
public:
    void OnApplicationPause(bool paused) override { calls.push_back(paused ? "pause" : "resume"); }
    void OnApplicationFocus(bool focused) override { calls.push_back(focused ? "focus" : "blur"); }
};

class WindowSystemTest : public testing::Test {
protected:
    void SetUp() override {
        calls.clear();
        WindowSettings settings;
        settings.width = 320;
        settings.height = 240;
        settings.hidden = true;
        std::string error;
        window_ = Window::Open(settings, &error);
        // Skipping in SetUp leaves out the test body, but TearDown still runs. It touches only
        // SDL's queue and so does not need the window.
        if (!window_) GTEST_SKIP() << "no window: " << error;
        Scene* scene = engine_.CreateScene("Test");
        engine_.ActivateScene(scene);
        GameObject::Create("recorder", scene)->AddComponent<LifecycleRecorder>();
        system_ = engine_.AddSystem(std::make_unique<WindowSystem>(engine_, *window_, input_));
        Frames(2); // whatever the driver reports about a new window
        // Dropping the start-up callbacks lets each test compare the list with exactly the events
        // it pushed itself.
        calls.clear();
    }
    // SDL's queue belongs to the process, so events left over here would be read by the next
    // test's window system.
    void TearDown() override { SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine_.Frame(1.0 / 60.0);
    }
    // The window id must be filled in, because events carrying another id are ignored. A failing
    // assertion leaves only this helper, not the calling test.
    void PushWindowEvent(SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = id;
        e.window.windowID = window_->Id();
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    // The window outlives the engine, which owns the system.
    std::unique_ptr<Window> window_;
    InputState input_;
    Engine engine_;
    WindowSystem* system_ = nullptr;
};

TEST_F(WindowSystemTest, OpensAtTheAskedSizeAndClearsTheFrame) {
    glm::ivec2 size = window_->DrawableSize();
    EXPECT_EQ(size.x, 320);
    EXPECT_EQ(size.y, 240);
    // Nothing to wait for offscreen: the main loop must pace itself.
    if (std::string(SDL_GetCurrentVideoDriver()) == "offscreen") {
        EXPECT_FALSE(window_->VsyncOn());
    }

    window_->MakeCurrent();
    window_->Clear(Color(1, 0, 0, 1));
    unsigned char pixel[4] = {};
    // Reads the centre of the 320x240 surface, straight from the buffer just cleared and before
    // any swap. Pure red tells the channels apart, while alpha is not checked because a surface
    // may have none.
    glReadPixels(160, 120, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_EQ(pixel[2], 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(WindowSystemTest, MinimiseAndFocusLossPauseOncePerChange) {
    struct Step {
        std::vector<SDL_WindowEventID> events;
        std::vector<std::string> expected;
    };
    // The steps form one sequence, each starting from the state the previous one left. The
    // application runs only while it has focus and is not minimised, and a callback comes only
    // when that result changes. After the first step, for example, minimising adds nothing because
    // the lost focus has already paused it.
    const std::vector<Step> steps = {
        {{SDL_WINDOWEVENT_FOCUS_LOST}, {"blur", "pause"}},
        {{SDL_WINDOWEVENT_MINIMIZED}, {}},  // already paused
        {{SDL_WINDOWEVENT_FOCUS_LOST}, {}}, // no change
        {{SDL_WINDOWEVENT_RESTORED}, {}},   // still without focus
        {{SDL_WINDOWEVENT_FOCUS_GAINED}, {"focus", "resume"}},
        {{SDL_WINDOWEVENT_MINIMIZED}, {"pause"}}, // minimised with focus
        {{SDL_WINDOWEVENT_MINIMIZED}, {}},
        {{SDL_WINDOWEVENT_RESTORED}, {"resume"}},
        {{SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}, {"blur", "pause", "focus", "resume"}},
        {{SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_MAXIMIZED}, {"pause", "resume"}},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        // All events of a step are queued before a single frame. Losing and regaining focus in the
        // same frame must therefore report all four callbacks instead of cancelling out.
        for (SDL_WindowEventID id : steps[i].events)
            PushWindowEvent(id);
        Frames(1);
        EXPECT_EQ(calls, steps[i].expected) << "step " << i;
        calls.clear();
    }
    EXPECT_FALSE(system_->Paused());
    EXPECT_FALSE(system_->QuitRequested());
}

TEST_F(WindowSystemTest, EventsOfAnotherWindowAreIgnored) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    // Any id other than the window's own will do. SDL copies the event when it is pushed, so the
    // same struct can be changed and pushed again.
    e.window.windowID = window_->Id() + 100;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    Frames(1);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(system_->QuitRequested());
}

TEST_F(WindowSystemTest, ClosingTheWindowRequestsQuit) {
    // Plain frames first, to show that the later request comes from the close event.
    Frames(3);
    EXPECT_FALSE(system_->QuitRequested());
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    Frames(1);
    EXPECT_TRUE(system_->QuitRequested());
}

TEST_F(WindowSystemTest, SdlQuitRequestsQuit) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    EXPECT_FALSE(system_->QuitRequested()); // only once the frame has read it
    Frames(1);
    EXPECT_TRUE(system_->QuitRequested());
}

TEST_F(WindowSystemTest, TerminationSignalsRequestQuitAndTheOldHandlersComeBack) {
    struct sigaction before {};
    // A null new action only reads the current handler. SetUp has already added a window system by
    // now, so this is the handler in place before the loop adds its own.
    sigaction(SIGTERM, nullptr, &before);
    for (int signal : {SIGTERM, SIGINT}) {
        // The engine lives for one pass of the loop, so its window system is destroyed, and has to
        // give the handlers back, before the next signal is tried.
        Engine engine;
        auto* system = engine.AddSystem(std::make_unique<WindowSystem>(engine, *window_, input_));
        EXPECT_FALSE(system->QuitRequested()) << signal;
        // The handler runs on this thread before raise returns, so the request can be checked
        // without a frame. With the default action the signal would end the test process.
        ASSERT_EQ(raise(signal), 0);
        EXPECT_TRUE(system->QuitRequested()) << signal;
    }
    struct sigaction after {};
    sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

TEST_F(WindowSystemTest, KeysReachTheInputStateWithinTheFrame) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_SPACE;
    e.key.windowID = window_->Id();
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    Frames(1);
    EXPECT_TRUE(input_.GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(input_.GetKey(KeyCode::Space));
    // No key-up was sent, so the key stays held while the pressed-this-frame flag lasts for the
    // first frame only.
    Frames(1);
    EXPECT_FALSE(input_.GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(input_.GetKey(KeyCode::Space));
}

TEST_F(WindowSystemTest, ThePointerFollowsTheRelativeMouseModeAndFocus) {
    // Tries the mode directly, since some video drivers lack it, and switches it off again so that
    // the next change can only come from the input state.
    if (SDL_SetRelativeMouseMode(SDL_TRUE) != 0) GTEST_SKIP() << "no relative mouse mode: " << SDL_GetError();
    SDL_SetRelativeMouseMode(SDL_FALSE);

    input_.SetRelativeMouseMode(true);
    EXPECT_TRUE(SDL_GetRelativeMouseMode());
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    Frames(1);
    EXPECT_FALSE(SDL_GetRelativeMouseMode()); // released while another program has focus
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    Frames(1);
    EXPECT_TRUE(SDL_GetRelativeMouseMode());
    input_.SetRelativeMouseMode(false);
    EXPECT_FALSE(SDL_GetRelativeMouseMode());
}

} // namespace
