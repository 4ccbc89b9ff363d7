#pragma once
#include "engine/core/Assets.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/NullDevice.h"
#include "engine/render/RenderTexturePool.h"
#include "engine/rendering/Camera.h"
#include "engine/rendering/Light.h"
#include "engine/rendering/RenderSettings.h"
#include "engine/rendering/RenderSystem.h"
#include "engine/rendering/Renderer.h"
#include "engine/testing/Harness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace engine::test {

// A null device that notes each draw: the material's name and the lighting it drew with.
class RecordingDevice : public NullDevice {
public:
    using NullDevice::NullDevice;
    std::vector<std::string> draws;
    std::vector<LightingState> lighting;

protected:
    void DoDrawMesh(const Mesh&, int, const Material& material, int, const glm::mat4&) override {
        draws.push_back(material.name);
        lighting.push_back(Lighting());
    }
};

// A headless engine whose render system draws through the given device, in an empty scene.
class SceneRender {
public:
    explicit SceneRender(GraphicsDevice& device) {
        RenderSettings::Reset();
        harness.LoadSceneJson(R"({"objects": []})", "Render", LoadSceneMode::Single);
        system = harness.engine().AddSystem(std::make_unique<RenderSystem>(harness.engine(), device));
    }
    ~SceneRender() { RenderTexturePool::Shared().Clear(); }

    // A camera at position looking along +Z (or at a point), on an object tagged "MainCamera".
    Camera* AddCamera(const std::string& name, const Vector3& position = {0, 0, 0}) {
        GameObject* go = GameObject::Create(name);
        go->tag = "MainCamera";
        go->transform()->SetPosition(position);
        auto* camera = go->AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = Color::Blue();
        return camera;
    }

    // A mesh renderer of a primitive with one material.
    MeshRenderer* AddShape(const std::string& name, PrimitiveType shape, const Vector3& position,
                           std::shared_ptr<Material> material, int layer = 0) {
        GameObject* go = GameObject::Create(name);
        go->layer = layer;
        go->transform()->SetPosition(position);
        go->AddComponent<MeshFilter>()->sharedMesh = CreatePrimitive(shape);
        auto* renderer = go->AddComponent<MeshRenderer>();
        renderer->sharedMaterials = {std::move(material)};
        return renderer;
    }

    testing::Harness harness;
    RenderSystem* system = nullptr;
};

// An unlit material of one colour on the current device.
inline std::shared_ptr<Material> UnlitMaterial(const Color& color) {
    auto m = std::make_shared<Material>("Unlit");
    m->SetColor("_Color", color);
    return m;
}

} // namespace engine::test
