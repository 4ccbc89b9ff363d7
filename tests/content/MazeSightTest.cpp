// Chapter 7's maze as the player first sees it, risen, in real frames offscreen: its way is for the
// pings to show, so its dark walls must not stand out against what lies behind them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/GlContext.h"
#include "engine/render/GlDevice.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexturePool.h"
#include "engine/rendering/Camera.h"
#include "engine/rendering/RenderSettings.h"
#include "engine/rendering/RenderSystem.h"
#include "engine/rendering/Renderer.h"
#include "engine/testing/Harness.h"

namespace {

constexpr int Width = 320, Height = 180;

engine::GameObject* FindIn(engine::Transform* t, const std::string& name) {
    if (t->gameObject()->name == name) return t->gameObject();
    for (int i = 0; i < t->childCount(); ++i)
        if (engine::GameObject* found = FindIn(t->GetChild(i), name)) return found;
    return nullptr;
}

TEST(MazeSight, FromTheEntranceTheRisenMazesWallsDoNotStandOutAgainstTheSky) {
    std::string error;
    auto context = engine::GlContext::CreateOffscreen(Width, Height, &error);
    if (!context) GTEST_SKIP() << "no offscreen GL context: " << error;
    auto device = engine::GlDevice::Create(*context, &error);
    if (!device) GTEST_SKIP() << error;
    engine::RenderSettings::Reset();
    {
        engine::testing::Harness harness;
        harness.engine().AddSystem(std::make_unique<engine::RenderSystem>(harness.engine(), *device));
        ASSERT_TRUE(harness.LoadScene("Chapter7"));
        harness.RunFrames(2);
        engine::Scene* scene = harness.scenes().GetActiveScene();
        ASSERT_NE(scene, nullptr);
        auto find = [&](const std::string& name) {
            for (engine::GameObject* root : scene->GetRootGameObjects())
                if (engine::GameObject* found = FindIn(root->transform(), name)) return found;
            return static_cast<engine::GameObject*>(nullptr);
        };
        // The scene as the third star leaves it: the dome burnt away, the fence stones gone, the maze up.
        for (const char* gone : {"Dome", "TowerStones", "LaserCannon"})
            if (engine::GameObject* go = find(gone)) go->SetActive(false);
        engine::GameObject* maze = find("Maze");
        ASSERT_NE(maze, nullptr);
        maze->SetActive(true);
        auto* walls = maze->GetComponent<engine::MeshRenderer>();
        ASSERT_NE(walls, nullptr);

        // The player's eyes before the entrance, looking in; the scene's own cameras stand aside.
        const std::vector<engine::Camera*> others = engine::Camera::allCameras();
        for (engine::Camera* c : others)
            c->SetEnabled(false);
        auto* eyes = engine::GameObject::Create("Eyes");
        eyes->tag = "MainCamera";
        eyes->transform()->SetPosition({-2, 1.7f, 179.5f});
        auto* camera = eyes->AddComponent<engine::Camera>();
        camera->farClipPlane = 500;

        auto frame = [&] {
            harness.RunFrames(2);
            return device->ReadPixels(nullptr);
        };
        const engine::Image seen = frame();
        walls->SetEnabled(false);
        const engine::Image without = frame();

        // Rows count up from the bottom. Below the eyes the maze covers the lit ground, so it is drawn;
        // above them only its walls and what lies behind them show.
        auto differing = [&](int fromRow, int toRow) {
            int count = 0;
            for (int y = fromRow; y < toRow; ++y)
                for (int x = 0; x < Width; ++x) {
                    const engine::Rgba8 a = seen.At(x, y), b = without.At(x, y);
                    count += std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) > 24;
                }
            return count;
        };
        const int half = Width * (Height / 2 - 4);
        ASSERT_GT(differing(0, Height / 2 - 4), half / 10) << "the maze is not drawn";
        const int standOut = differing(Height / 2 + 4, Height);
        EXPECT_LT(standOut, half / 100)
            << standOut << " of " << half << " pixels above the eyes tell the walls from what lies behind";
    }
    engine::RenderTexturePool::Shared().Clear();
    engine::Assets::ClearCache();
    EXPECT_EQ(device->TakeGlError(), 0u);
}

} // namespace
