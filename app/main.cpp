// The game's executable. `tarnel --headless [--scene NAME] [--frames N]` runs scenes without a window.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/ContentLoader.h"
#include "engine/scene/SceneManager.h"

namespace {

struct Arguments {
    bool headless = false;
    std::string scene;
    long frames = -1;
    std::string assets;
    std::string dataDir;
};

void Usage() {
    std::fprintf(stderr,
                 "usage: tarnel [--headless] [--scene NAME] [--frames N] [--assets DIR] [--data-dir DIR]\n");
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
        if (arg == "--headless") a.headless = true;
        else if (arg == "--scene" && value(v)) a.scene = v;
        else if (arg == "--frames" && value(v)) {
            char* end = nullptr;
            a.frames = std::strtol(v.c_str(), &end, 10);
            if (!end || *end || a.frames < 0) return false;
        } else if (arg == "--assets" && value(v)) a.assets = v;
        else if (arg == "--data-dir" && value(v)) a.dataDir = v;
        else return false;
    }
    return true;
}

// A scene of the build list by name, else a file under assets/scenes (test and greybox scenes).
bool LoadFirstScene(engine::SceneManager& scenes, const std::string& name) {
    if (name.empty()) return scenes.LoadScene(0);
    if (scenes.buildList().IndexOf(name) >= 0) return scenes.LoadScene(name);
    engine::Json doc;
    std::string error;
    std::string path = "scenes/" + name + ".json";
    if (name.find('/') != std::string::npos || !engine::ContentLoader::ParseFile(path, doc, error)) {
        engine::Log::Error("Scene '" + name + "' is neither in the build list nor a scene file" +
                           (error.empty() ? "" : ": " + error));
        return false;
    }
    scenes.LoadSceneFromDocument(doc, name, engine::LoadSceneMode::Single);
    return true;
}

int RunHeadless(const Arguments& args) {
    engine::Engine engine;
    engine::SetRoutineErrorHandler([](const std::string& line) { engine::Log::Error(line); });
    auto* scenes = engine.AddSystem(std::make_unique<engine::SceneManager>(engine));
    std::string error;
    if (!scenes->LoadBuildList("build.json", error)) {
        engine::Log::Error(error);
        return 2;
    }
    if (!LoadFirstScene(*scenes, args.scene)) return 2;
    const size_t contentErrors = scenes->ContentErrors().size();
    long frames = args.frames < 0 ? 600 : args.frames;
    for (long i = 0; i < frames; ++i) engine.Frame(1.0 / 60.0);
    engine.SendApplicationQuit();
    if (contentErrors > 0) {
        engine::Log::Error("The scene content has " + std::to_string(contentErrors) + " problem(s)");
        return 3;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Arguments args;
    if (!Parse(argc, argv, args)) {
        Usage();
        return 64;
    }
    if (!args.assets.empty()) engine::Assets::SetRoot(args.assets);
    if (args.headless) return RunHeadless(args);
    engine::Log::Error("The windowed game is not available in this build yet; run with --headless");
    return 1;
}
