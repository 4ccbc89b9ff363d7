/*
 * Builds an engine around an input state of its own, with either a window system or an
 * injected-input system, then the scene manager, and steps it by hand at the fixed step from the
 * options. The constructor makes the harness's input the current one and the destructor puts the
 * earlier one back, so nested harnesses must end in reverse order. The run methods all come down
 * to Engine::Frame.
 */
#include "engine/testing/Harness.h"

#include <cmath>
#include <filesystem>
#include <stdexcept>

#include <SDL.h>

#include "engine/core/Assets.h"
#include "engine/input/Input.h"

namespace engine::testing {

Harness::Harness() : Harness(Options{}) {}

Harness::Harness(Options options) : options_(options), engine_(std::make_unique<Engine>()) {
    SetRoutineErrorHandler([](const std::string& line) { Log::Error(line); });
    previousInput_ = &Input::Current();
    Input::SetCurrent(&input_);
    // Tests that point the assets folder at fixtures of their own may have no input map.
    if (std::filesystem::exists(Assets::PathOf("input.json"))) input_.Virtual().LoadAsset();
    if (options_.window) {
        WindowSettings settings;
        settings.vsync = false;
        settings.hidden = true;
        std::string error;
        window_ = Window::Open(settings, &error);
        if (!window_) throw std::runtime_error("The test window does not open: " + error);
        // Nothing left over from an earlier window reaches this one.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        windowSystem_ = engine_->AddSystem(std::make_unique<WindowSystem>(*engine_, *window_, input_));
    } else {
        inputSystem_ = engine_->AddSystem(std::make_unique<InjectedInputSystem>(input_, engine_->clock()));
    }
    scenes_ = engine_->AddSystem(std::make_unique<SceneManager>(*engine_));
    if (options_.loadBuildList) {
        std::string error;
        if (!scenes_->LoadBuildList("build.json", error)) Log::Error(error);
    }
}

Harness::~Harness() {
    // The engine goes before the window because its window system was given a reference to that
    // window.
    engine_.reset();
    window_.reset();
    if (&Input::Current() == &input_) Input::SetCurrent(previousInput_);
}

void Harness::Inject(InjectedInputSystem::Events events) {
    if (!inputSystem_) throw std::logic_error("A windowed harness takes its input from SDL's events");
    inputSystem_->Queue(std::move(events));
}

bool Harness::LoadScene(const std::string& name, LoadSceneMode mode) {
    return scenes_->LoadScene(name, mode);
}

Scene* Harness::LoadSceneJson(const std::string& json, const std::string& name, LoadSceneMode mode) {
    // With exceptions turned off, a parse failure comes back as a discarded value.
    Json doc = Json::parse(json, nullptr, false);
    if (doc.is_discarded()) {
        Log::Error("Inline scene '" + name + "' is not valid JSON");
        return nullptr;
    }
    return scenes_->LoadSceneFromDocument(doc, name, mode);
}

void Harness::RunFrames(int n) {
    for (int i = 0; i < n; ++i)
        engine_->Frame(options_.frameStep);
}

bool Harness::RunUntil(const std::function<bool()>& condition, int maxFrames) {
    // The condition is asked before each frame and once more after the last, so a limit of 0 asks
    // once and runs no frame.
    for (int i = 0; i < maxFrames; ++i) {
        if (condition()) return true;
        engine_->Frame(options_.frameStep);
    }
    return condition();
}

void Harness::RunSeconds(double seconds) {
    // The small subtraction keeps a quotient a rounding error above a whole number from costing an
    // extra frame. At a step of 1/60, 0.5 s gives 30 frames, 0.51 s gives 30.6 and so 31, and 0 s
    // gives 1.
    int frames = std::max(1, static_cast<int>(std::ceil(seconds / options_.frameStep - 1e-9)));
    RunFrames(frames);
}

} // namespace engine::testing
