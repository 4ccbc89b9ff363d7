// The game's executable: `tarnel` plays in a window; `tarnel --headless [--scene NAME] [--frames N]` runs
// scenes without one; `tarnel --screenshot FILE [--scene NAME] [--frames N]` renders offscreen and writes
// the last frame as a PNG.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "engine/audio/AudioEngineSystem.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InjectedInputSystem.h"
#include "engine/input/Input.h"
#include "engine/input/InputState.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/Application.h"
#include "engine/render/GlContext.h"
#include "engine/render/GlDevice.h"
#include "engine/render/NullDevice.h"
#include "engine/rendering/RenderSystem.h"
#include "engine/scene/ContentLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/DataDirectory.h"
#include "engine/ui/UIRenderSystem.h"
#include "engine/window/Window.h"
#include "engine/window/WindowSystem.h"
#include "game/foundation/RecordStorage.h"

namespace {

struct Arguments {
    bool headless = false;
    std::string screenshot;
    std::string scene;
    long frames = -1;
    std::string assets;
    std::string dataDir;
};

void Usage() {
    std::fprintf(stderr,
                 "usage: tarnel [--headless | --screenshot FILE] [--scene NAME] [--frames N] [--assets DIR]\n"
                 "              [--data-dir DIR]\n");
}

bool Parse(int argc, char** argv, Arguments& a) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--headless")
            a.headless = true;
        else if (arg == "--screenshot" && value(v))
            a.screenshot = v;
        else if (arg == "--scene" && value(v))
            a.scene = v;
        else if (arg == "--frames" && value(v)) {
            char* end = nullptr;
            a.frames = std::strtol(v.c_str(), &end, 10);
            if (!end || *end || a.frames < 0) return false;
        } else if (arg == "--assets" && value(v))
            a.assets = v;
        else if (arg == "--data-dir" && value(v))
            a.dataDir = v;
        else
            return false;
    }
    return true;
}

// The host scene, and a named scene on top of it as the game loads its chapters: a scene of the build
// list, or a file under assets/scenes (test and greybox scenes).
bool LoadFirstScene(engine::SceneManager& scenes, const std::string& name) {
    if (!scenes.LoadScene(0)) return false;
    if (name.empty() || scenes.buildList().IndexOf(name) == 0) return true;
    engine::Scene* loaded = nullptr;
    if (scenes.buildList().IndexOf(name) > 0) {
        if (!scenes.LoadScene(name, engine::LoadSceneMode::Additive)) return false;
        loaded = scenes.GetSceneByName(name);
    } else {
        engine::Json doc;
        std::string error;
        std::string path = "scenes/" + name + ".json";
        if (name.find('/') != std::string::npos || !engine::ContentLoader::ParseFile(path, doc, error)) {
            engine::Log::Error("Scene '" + name + "' is neither in the build list nor a scene file" +
                               (error.empty() ? "" : ": " + error));
            return false;
        }
        loaded = scenes.LoadSceneFromDocument(doc, name, engine::LoadSceneMode::Additive);
    }
    if (loaded) scenes.SetActiveScene(loaded);
    return loaded != nullptr;
}

// The services every run mode has; the window and its input come first where there is one.
engine::SceneManager* AddGameSystems(engine::Engine& engine, engine::GraphicsDevice& device,
                                     bool preferOpenAL) {
    engine.AddSystem(std::make_unique<engine::RenderSystem>(engine, device));
    // After the cameras, so interfaces draw over their images.
    engine.AddSystem(std::make_unique<engine::UIRenderSystem>(engine, device));
    auto* scenes = engine.AddSystem(std::make_unique<engine::SceneManager>(engine));
    engine.AddSystem(std::make_unique<engine::PhysicsSystem>());
    engine.AddSystem(std::make_unique<engine::AudioEngineSystem>(engine::AudioSystem::Create(preferOpenAL)));
    return scenes;
}

// Without a window nobody presses anything, but the frame still reads the devices as the game expects.
// It outlives the engine, whose objects unsubscribe from it as they go.
struct HeadlessInput {
    HeadlessInput() {
        engine::Input::SetCurrent(&state);
        state.Virtual().LoadAsset();
    }
    ~HeadlessInput() { engine::Input::SetCurrent(nullptr); }
    void Attach(engine::Engine& engine) {
        engine.AddSystem(std::make_unique<engine::InjectedInputSystem>(state, engine.clock()));
    }
    engine::InputState state;
};

// Reads the build list and loads the first scene: 0 when it is ready, else the exit status.
int StartContent(engine::SceneManager& scenes, const Arguments& args) {
    std::string error;
    if (!scenes.LoadBuildList("build.json", error)) {
        engine::Log::Error(error);
        return 2;
    }
    return LoadFirstScene(scenes, args.scene) ? 0 : 2;
}

// Scripted runs fail when the content they ran had problems, so CI notices.
int ContentStatus(const engine::SceneManager& scenes) {
    size_t problems = scenes.ContentErrors().size();
    if (problems == 0) return 0;
    engine::Log::Error("The scene content has " + std::to_string(problems) + " problem(s)");
    return 3;
}

int RunHeadless(const Arguments& args) {
    // Renders through the null device, so cameras, materials and visibility behave as in a window.
    engine::NullDevice device;
    HeadlessInput input;
    engine::Engine engine;
    input.Attach(engine);
    engine::SceneManager* scenes = AddGameSystems(engine, device, false);
    if (int status = StartContent(*scenes, args)) return status;
    long frames = args.frames < 0 ? 600 : args.frames;
    for (long i = 0; i < frames; ++i)
        engine.Frame(1.0 / 60.0);
    engine.SendApplicationQuit();
    return ContentStatus(*scenes);
}

// Fixed 60 Hz steps at 1280x720, as CI compares them.
int RunScreenshot(const Arguments& args) {
    std::string error;
    std::unique_ptr<engine::GlContext> context = engine::GlContext::CreateOffscreen(1280, 720, &error);
    std::unique_ptr<engine::GlDevice> device = context ? engine::GlDevice::Create(*context, &error) : nullptr;
    if (!device) {
        engine::Log::Error("Cannot render offscreen: " + error);
        return 1;
    }
    HeadlessInput input;
    engine::Engine engine;
    input.Attach(engine);
    engine::SceneManager* scenes = AddGameSystems(engine, *device, false);
    if (int status = StartContent(*scenes, args)) return status;
    const long frames = args.frames < 1 ? 1 : args.frames;
    for (long i = 0; i < frames; ++i)
        engine.Frame(1.0 / 60.0);
    const bool written = engine::WritePng(args.screenshot, device->ReadPixels(nullptr));
    engine.SendApplicationQuit();
    if (!written) return 1;
    return ContentStatus(*scenes);
}

// Without vsync the loop would spin as fast as the CPU allows; hold it to the target frame rate, or to
// 60 when none is set.
void PaceFrame(std::chrono::steady_clock::time_point frameStart, bool vsync) {
    int rate = engine::Application::targetFrameRate();
    if (rate <= 0 && vsync) return;
    if (rate <= 0) rate = 60;
    std::this_thread::sleep_until(frameStart + std::chrono::duration<double>(1.0 / rate));
}

int RunWindowed(const Arguments& args) {
    std::string error;
    std::unique_ptr<engine::Window> window = engine::Window::Open(engine::WindowSettings{}, &error);
    if (!window) {
        engine::Log::Error("Cannot start the game: " + error + " (use --headless to run without a window)");
        return 1;
    }
    std::unique_ptr<engine::GlContext> context =
        engine::GlContext::FromWindow(window->Handle(), window->GlContext());
    std::unique_ptr<engine::GlDevice> device = engine::GlDevice::Create(*context, &error);
    if (!device) {
        engine::Log::Error("Cannot start the game: " + error);
        return 1;
    }
    engine::InputState input;
    engine::Input::SetCurrent(&input);
    input.Virtual().LoadAsset();
    int status = 0;
    {
        // The engine goes before the window, the device and the input state its systems point at.
        engine::Engine engine;
        auto* windowSystem = engine.AddSystem(std::make_unique<engine::WindowSystem>(engine, *window, input));
        // After the window system, which clears the frame; cameras draw over it.
        engine::SceneManager* scenes = AddGameSystems(engine, *device, true);
        status = StartContent(*scenes, args);
        if (status == 0) {
            using clock = std::chrono::steady_clock;
            auto last = clock::now();
            for (long frame = 0; args.frames < 0 || frame < args.frames; ++frame) {
                if (windowSystem->QuitRequested() || engine::Application::isQuitRequested()) break;
                auto now = clock::now();
                engine.Frame(std::chrono::duration<double>(now - last).count());
                last = now;
                PaceFrame(now, window->VsyncOn());
            }
            engine.SendApplicationQuit();
        }
    }
    engine::Input::SetCurrent(nullptr);
    return status;
}

} // namespace

int main(int argc, char** argv) {
    Arguments args;
    if (!Parse(argc, argv, args)) {
        Usage();
        return 64;
    }
    if (!args.assets.empty()) engine::Assets::SetRoot(args.assets);
    engine::SetRoutineErrorHandler([](const std::string& line) { engine::Log::Error(line); });
    // The player's record lives in the data folder; without one the game still runs, unsaved. A folder
    // named by --data-dir or TARNEL_DATA_DIR that cannot be made ends the run: falling back to another
    // would read and overwrite a record the player did not ask for.
    if (auto folder = engine::DataDirectory::Resolve(args.dataDir))
        RecordStorage::Open(*folder);
    else if (engine::DataDirectory::IsGiven(args.dataDir))
        return 1;
    if (args.headless) return RunHeadless(args);
    if (!args.screenshot.empty()) return RunScreenshot(args);
    return RunWindowed(args);
}
