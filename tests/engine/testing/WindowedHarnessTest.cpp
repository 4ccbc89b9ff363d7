#include <gtest/gtest.h>

#include <stdexcept>

#include <SDL.h>

#include "engine/input/Input.h"
#include "engine/testing/Harness.h"

using engine::testing::Harness;

namespace {

Harness::Options Windowed() {
    Harness::Options options;
    options.loadBuildList = false;
    options.window = true;
    return options;
}

// A windowed harness takes its input as a player's game does: SDL's events through the window's pump,
// read at the window's size, and nothing queued for an earlier window reaches it.
TEST(WindowedHarness, InputComesThroughSdlsEventsAtTheWindowsSize) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto first = std::make_unique<Harness>(Windowed());
    SDL_Event stale{};
    stale.type = SDL_KEYDOWN;
    stale.key.keysym.scancode = SDL_SCANCODE_Q;
    SDL_PushEvent(&stale);
    first.reset();

    Harness h(Windowed());
    ASSERT_NE(h.window(), nullptr);
    EXPECT_THROW(h.Inject([](engine::InputState&) {}), std::logic_error);
    h.RunFrames(1);
    EXPECT_FALSE(engine::Input::GetKey(engine::KeyCode::Q)) << "an event of the closed window";

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.windowID = h.window()->Id();
    key.key.keysym.scancode = SDL_SCANCODE_W;
    SDL_PushEvent(&key);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = h.window()->Id();
    motion.motion.x = 100;
    motion.motion.y = 20;
    SDL_PushEvent(&motion);
    h.RunFrames(1);
    EXPECT_TRUE(engine::Input::GetKeyDown(engine::KeyCode::W));
    const glm::ivec2 size = h.window()->Size();
    EXPECT_EQ(engine::Input::MousePosition(), engine::Vector2(100, size.y - 20))
        << "read from the bottom left";
}

} // namespace
