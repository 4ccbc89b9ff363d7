// previews: renders the chapter list's pictures, one aerial greybox view of each chapter.
//   previews <views.json> <output folder>
// The shipped set is made from the source root with:
//   build/release/tools/previews/previews tools/previews/views.json assets/textures/chapters
// Each chapter scene is loaded on its own (no host scene, so no interface is drawn), left to settle,
// and seen from above along the view's yaw and pitch by a camera framed on what the scene draws.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/audio/AudioEngineSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/InjectedInputSystem.h"
#include "engine/input/Input.h"
#include "engine/input/InputState.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/GlContext.h"
#include "engine/render/GlDevice.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/rendering/Camera.h"
#include "engine/rendering/RenderSystem.h"
#include "engine/rendering/Renderer.h"
#include "engine/scene/ContentLoader.h"
#include "engine/scene/SceneManager.h"

namespace {

// Pieces wider than this are ground, water or sky: drawn, but left out of the framing.
constexpr float kBackdropSize = 150;
// The picture is rendered at twice its size and halved, which smooths its edges.
constexpr int kSupersample = 2;

// What the scene draws, in world space, without its backdrop.
engine::Bounds SceneBounds() {
    bool any = false;
    engine::Bounds bounds;
    for (engine::Renderer* renderer : engine::Renderer::All()) {
        auto* filter = renderer->GetComponent<engine::MeshFilter>();
        if (!filter || !filter->sharedMesh) continue;
        const engine::Bounds local = filter->sharedMesh->GetBounds();
        const engine::Matrix4x4 toWorld = renderer->transform()->localToWorldMatrix();
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 sign(corner & 1 ? 1 : -1, corner & 2 ? 1 : -1, corner & 4 ? 1 : -1);
            const glm::vec3 p = glm::vec3(toWorld * glm::vec4(local.center + sign * local.extents, 1));
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        if (hi.x - lo.x > kBackdropSize || hi.z - lo.z > kBackdropSize) continue;
        if (!any) bounds = engine::Bounds::FromMinMax(lo, hi);
        bounds.Encapsulate(lo);
        bounds.Encapsulate(hi);
        any = true;
    }
    return bounds;
}

engine::Image Halve(const engine::Image& big) {
    engine::Image small(big.width / kSupersample, big.height / kSupersample);
    for (int y = 0; y < small.height; ++y)
        for (int x = 0; x < small.width; ++x) {
            int sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < kSupersample; ++dy)
                for (int dx = 0; dx < kSupersample; ++dx) {
                    const engine::Rgba8& p = big.At(x * kSupersample + dx, y * kSupersample + dy);
                    sum[0] += p.r, sum[1] += p.g, sum[2] += p.b;
                }
            const int n = kSupersample * kSupersample;
            small.At(x, y) = {static_cast<uint8_t>(sum[0] / n), static_cast<uint8_t>(sum[1] / n),
                              static_cast<uint8_t>(sum[2] / n), 255};
        }
    return small;
}

// Loads the chapter, lets its routines settle and renders the view; an empty image on failure.
engine::Image RenderChapter(engine::Engine& engine, engine::SceneManager& scenes, const engine::Json& view,
                            int width, int height) {
    const std::string name = view.at("scene").get<std::string>();
    if (!scenes.LoadScene(name)) return {};
    for (int i = 0; i < 90; ++i)
        engine.Frame(1.0 / 60.0);

    const engine::Bounds bounds = SceneBounds();
    const float yaw = glm::radians(view.value("yaw", 30.0f));
    const float pitch = glm::radians(view.value("pitch", 38.0f));
    const glm::vec3 towardsCamera(-std::sin(yaw) * std::cos(pitch), std::sin(pitch),
                                  -std::cos(yaw) * std::cos(pitch));
    engine::GameObject* go = engine::GameObject::Create("PreviewCamera");
    auto* camera = go->AddComponent<engine::Camera>();
    camera->fieldOfView = 40;
    camera->depth = 100;
    camera->farClipPlane = 2000;
    camera->targetTexture =
        std::make_shared<engine::RenderTexture>(width * kSupersample, height * kSupersample, 24);
    // Far enough that a sphere round the bounds fits the narrower side of the picture.
    const float radius = glm::length(bounds.extents) * view.value("zoom", 0.85f);
    const float halfFov = glm::radians(camera->fieldOfView / 2) * std::min(1.0f, float(width) / height);
    go->transform()->SetPosition(bounds.center + towardsCamera * (radius / std::sin(halfFov)));
    go->transform()->LookAt(bounds.center);
    engine.Frame(1.0 / 60.0);
    auto* system = engine.GetSystem<engine::RenderSystem>();
    return Halve(system->device().ReadPixels(camera->targetTexture.get()));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: previews <views.json> <output folder>\n");
        return 2;
    }
    std::ifstream file(argv[1]);
    const engine::Json views = engine::Json::parse(file, nullptr, false);
    if (views.is_discarded()) {
        std::fprintf(stderr, "previews: %s is not JSON\n", argv[1]);
        return 1;
    }
    std::string error;
    const std::filesystem::path out = argv[2];
    std::filesystem::create_directories(out);
    const int width = views.at("size").at(0).get<int>();
    const int height = views.at("size").at(1).get<int>();

    std::unique_ptr<engine::GlContext> context =
        engine::GlContext::CreateOffscreen(width * kSupersample, height * kSupersample, &error);
    std::unique_ptr<engine::GlDevice> device = context ? engine::GlDevice::Create(*context, &error) : nullptr;
    if (!device) {
        std::fprintf(stderr, "previews: cannot render offscreen: %s\n", error.c_str());
        return 1;
    }
    engine::InputState input;
    engine::Input::SetCurrent(&input);
    input.Virtual().LoadAsset();
    int status = 0;
    {
        engine::Engine engine;
        engine.AddSystem(std::make_unique<engine::InjectedInputSystem>(input, engine.clock()));
        engine.AddSystem(std::make_unique<engine::RenderSystem>(engine, *device));
        auto* scenes = engine.AddSystem(std::make_unique<engine::SceneManager>(engine));
        engine.AddSystem(std::make_unique<engine::PhysicsSystem>());
        engine.AddSystem(std::make_unique<engine::AudioEngineSystem>(engine::AudioSystem::Create(false)));
        if (!scenes->LoadBuildList("build.json", error)) {
            std::fprintf(stderr, "previews: %s\n", error.c_str());
            return 1;
        }
        for (const engine::Json& view : views.at("chapters")) {
            const std::string name = view.at("scene").get<std::string>();
            const engine::Image image = RenderChapter(engine, *scenes, view, width, height);
            const std::string path = (out / (name + ".png")).string();
            if (image.width == 0 || !engine::WritePng(path, image)) {
                std::fprintf(stderr, "previews: no picture of %s\n", name.c_str());
                status = 1;
                continue;
            }
            std::printf("previews: %s\n", path.c_str());
        }
        engine.SendApplicationQuit();
    }
    engine::Input::SetCurrent(nullptr);
    return status;
}
