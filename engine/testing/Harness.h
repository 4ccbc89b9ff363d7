#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InjectedInputSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/window/Window.h"
#include "engine/window/WindowSystem.h"

namespace engine::testing {

// Boots the engine with a fixed frame step for tests: scenes from assets/ or inline JSON, frames run one
// by one, every log line captured. Headless, device events are injected frame by frame. With a window,
// the input comes as a player's does: SDL's events (pushed by the test or made by a virtual pad) are
// pumped by the window system into the same feed a real device uses, at the window's real size.
class Harness {
public:
    struct Options {
        double frameStep = 1.0 / 60.0;
        bool loadBuildList = true;
        // A hidden window (SDL's offscreen driver in tests) and its window system instead of injection.
        bool window = false;
    };
    Harness();
    explicit Harness(Options options);
    ~Harness();

    Engine& engine() { return *engine_; }
    SceneManager& scenes() { return *scenes_; }
    LogCapture& log() { return log_; }
    InputState& input() { return input_; }
    // Device events for the next frame (keys, mouse, touches, pads through InputState's Inject calls).
    // Headless only: with a window, events enter through SDL.
    void Inject(InjectedInputSystem::Events events);
    // Null when headless.
    Window* window() { return window_.get(); }
    WindowSystem* windowSystem() { return windowSystem_; }
    double frameStep() const { return options_.frameStep; }

    bool LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    // Builds a scene from inline JSON text; null (with the parse error logged) when the text is not JSON.
    Scene* LoadSceneJson(const std::string& json, const std::string& name = "Inline",
                         LoadSceneMode mode = LoadSceneMode::Additive);

    void RunFrames(int n);
    // Runs frames until the condition holds; false when it still does not after maxFrames.
    bool RunUntil(const std::function<bool()>& condition, int maxFrames);
    // Runs frames covering this much game time at the current time scale (at least one frame).
    void RunSeconds(double seconds);

    const std::vector<std::string>& ContentErrors() const { return scenes_->ContentErrors(); }

private:
    Options options_;
    LogCapture log_;
    InputState input_;
    InputState* previousInput_ = nullptr;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Engine> engine_;
    InjectedInputSystem* inputSystem_ = nullptr;
    WindowSystem* windowSystem_ = nullptr;
    SceneManager* scenes_ = nullptr;
};

} // namespace engine::testing
