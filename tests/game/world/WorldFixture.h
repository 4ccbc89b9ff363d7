/*
 * Loads a small scene into a headless engine and gives tests helpers to build objects in it and to
 * read back the sounds they caused. The constructor creates the managers and puts a named clip on
 * the bank's items; code under test starts sounds through the manager, and Sounds reports them by
 * clip name. Both ends go through singletons, so the scene has to be loaded before either is used.
 * Two free functions compare vectors and colours within a tolerance.
 */
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/NullDevice.h"
#include "engine/rendering/Renderer.h"
#include "engine/testing/Harness.h"
#include "engine/time/Clock.h"
#include "game/effects/AudioGame.h"
#include "game/effects/AudioManager.h"
#include "tests/support/TempRecordStore.h"

// A headless engine at eight frames a second (exact eighth steps) on the null device, with the settings,
// the sound manager and a sound bank whose items carry clips named after them. Sources never run out
// without an audio system, so every sound started stays listed.
class WorldTest : public ::testing::Test {
protected:
    // A power of two is exact in binary: eight steps sum to exactly 1.0, where steps of 0.1 would
    // drift.
    static constexpr double kStep = 0.125;

    explicit WorldTest(double step = kStep) : h(engine::testing::Harness::Options{step, true}) {
        h.LoadSceneJson(R"({"objects": [
            {"id": "managers", "name": "Managers",
             "components": [{"type": "GameSettings"}, {"type": "MonoFunctions"}, {"type": "Analytics"},
                            {"type": "AudioGame", "bank": ""}]},
            {"id": "audio", "name": "Audio",
             "components": [{"type": "AudioManager", "effectsSource": {"ref": "effects/SoundSource"}}]},
            {"id": "effects", "name": "Effects", "parent": "audio",
             "components": [{"type": "SoundSource", "output": "Sound"}]}
        ]})",
                        "Host", engine::LoadSceneMode::Single);
        // Fatal assertions cannot be used in a constructor, so a content error is recorded and
        // setup goes on.
        EXPECT_TRUE(h.ContentErrors().empty());
        bank = AudioGame::Instance();
        // Member pointers tie each bank field to the name its clip reports. An item added to the
        // bank needs a row here to be recognised in Sounds.
        for (auto [item, name] : std::vector<std::pair<AudioItem AudioGame::*, const char*>>{
                 {&AudioGame::stoneTrigger1, "stoneTrigger1"},
                 {&AudioGame::stoneTrigger2, "stoneTrigger2"},
                 {&AudioGame::doorOpen, "doorOpen"},
                 {&AudioGame::doorUnlock, "doorUnlock"},
                 {&AudioGame::gateOpen, "gateOpen"},
                 {&AudioGame::shiftingStones, "shiftingStones"},
                 {&AudioGame::woodGateDrop, "woodGateDrop"},
                 {&AudioGame::energySurge, "energySurge"},
                 {&AudioGame::lightIgnite, "lightIgnite"},
                 {&AudioGame::fireExplosion, "fireExplosion"},
                 {&AudioGame::rollingStone, "rollingStone"},
                 {&AudioGame::teleport, "teleport"},
                 {&AudioGame::stoneHit, "stoneHit"},
                 {&AudioGame::grassHit, "grassHit"},
                 {&AudioGame::waterHit, "waterHit"},
                 {&AudioGame::pickArtPiece, "pickArtPiece"},
                 {&AudioGame::completeArtPieces, "completeArtPieces"}})
            (bank->*item).clip = Clip(name);
        bank->artPieceFit = {AudioItem{Clip("artPieceFit"), false, 1}};
    }
    // The time scale is set through a static call, not through h, so a changed value could
    // otherwise reach the next test.
    ~WorldTest() override { engine::Time::SetTimeScale(1); }

    static std::shared_ptr<const engine::AudioClip> Clip(const std::string& name) {
        return engine::AudioClip::Create(name, 1, 100, std::vector<int16_t>(1000, 0));
    }

    // The sounds started through the sound manager so far, in no particular order.
    std::vector<std::string> Sounds() const {
        std::vector<std::string> out;
        auto* manager = AudioManager::Instance();
        std::vector<SoundSource*> sources{manager->effectsSource.Get()};
        for (const auto& pooled : manager->EffectsBuffer())
            sources.push_back(pooled.Get());
        for (SoundSource* s : sources) {
            // An empty reference, the effects source included, is skipped.
            if (!s) continue;
            // One source can add several names: its own playing clip and each of its one-shots.
            if (s->Source().IsPlaying() && s->Source().Clip()) out.push_back(s->Source().Clip()->Name());
            for (const auto& shot : s->Source().OneShots())
                out.push_back(shot.clip->Name());
        }
        // Sorting lets a test compare whole lists. Repeats stay: two doorOpen and one stoneHit
        // give doorOpen, doorOpen, stoneHit.
        std::sort(out.begin(), out.end());
        return out;
    }
    int CountSound(const std::string& name) const {
        auto s = Sounds();
        return static_cast<int>(std::count(s.begin(), s.end(), name));
    }

    engine::GameObject* Make(const std::string& name, engine::Vector3 position = {0, 0, 0},
                             engine::Transform* parent = nullptr) {
        auto* go = engine::GameObject::Create(name);
        // Parent first, then position, so that attaching cannot shift an object already placed.
        if (parent) go->transform()->SetParent(parent, false);
        go->transform()->SetPosition(position);
        return go;
    }
    // A component configured before its creation runs: added to an inactive object, then activated.
    template <class T> T* Add(engine::GameObject* go, const std::function<void(T&)>& configure = {}) {
        // An object that was inactive is left inactive, so its new component waits for the test to
        // activate it.
        const bool wasActive = go->activeSelf();
        go->SetActive(false);
        T* component = go->AddComponent<T>();
        // Calling an empty std::function throws, hence the test for the default argument.
        if (configure) configure(*component);
        go->SetActive(wasActive);
        return component;
    }
    // A box renderer with one shared material per shader name.
    engine::MeshRenderer* AddRenderer(engine::GameObject* go, const std::vector<std::string>& shaders) {
        go->AddComponent<engine::MeshFilter>()->sharedMesh =
            engine::CreatePrimitive(engine::PrimitiveType::Box);
        auto* r = go->AddComponent<engine::MeshRenderer>();
        for (const std::string& shader : shaders)
            r->sharedMaterials.push_back(std::make_shared<engine::Material>(shader));
        return r;
    }

    // Members are destroyed in reverse order, so the harness goes before the records and the
    // device. Keep h below them.
    engine::NullDevice device;
    TempRecordStore records;
    engine::testing::Harness h;
    // Not owned: it points at the component in the loaded scene.
    AudioGame* bank = nullptr;
};

// Each axis is checked on its own, so a failure shows which one is off.
inline void ExpectNear(const engine::Vector3& a, const engine::Vector3& b, const std::string& where = {},
                       float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps) << where;
    EXPECT_NEAR(a.y, b.y, eps) << where;
    EXPECT_NEAR(a.z, b.z, eps) << where;
}

// The tolerance is below one 8-bit colour step (1/255, about 0.0039), so a channel one step off
// fails.
inline void ExpectColor(const engine::Color& a, const engine::Color& b, const std::string& where = {}) {
    EXPECT_NEAR(a.r, b.r, 1e-3f) << where;
    EXPECT_NEAR(a.g, b.g, 1e-3f) << where;
    EXPECT_NEAR(a.b, b.b, 1e-3f) << where;
    EXPECT_NEAR(a.a, b.a, 1e-3f) << where;
}
