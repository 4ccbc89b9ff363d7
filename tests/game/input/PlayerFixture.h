#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsSystem.h"
#include "game/input/FirstPersonController.h"
#include "game/input/PlayerController.h"
#include "tests/game/input/InputFixture.h"

// A flat floor 40 x 40 with its top at y = 0, tagged as rock.
inline constexpr const char* kFlatFloor =
    R"({"id": "floor", "name": "Floor", "tag": "GroundRock", "transform": {"position": [0, -0.5, 0]},
        "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]})";

// The host scene with the input manager and the player controller, real physics, and a level scene
// loaded on top of it with the player prefab standing at the origin facing +Z.
class PlayerTest : public InputTest {
protected:
    PlayerTest() : PlayerTest(1.0 / 60.0) {}
    explicit PlayerTest(double frameStep) : InputTest(frameStep) {
        harness.engine().AddSystem(std::make_unique<engine::PhysicsSystem>());
        players = Make("PlayerController")->AddComponent<PlayerController>();
    }

    // Loads the level objects (JSON objects separated by commas) and the player, binds it and settles it
    // on the ground.
    FirstPersonController* LoadLevel(const std::string& objects, engine::Vector3 start = {0, 0.92f, 0}) {
        if (!manager) StartManager(false);
        std::string json =
            R"({"objects": [)" + objects + R"(, {"id": "player", "prefab": "prefabs/Player.json",
            "transform": {"position": [)" +
            std::to_string(start.x) + "," + std::to_string(start.y) + "," + std::to_string(start.z) + "]}}]}";
        level = harness.LoadSceneJson(json, "Level");
        EXPECT_NE(level, nullptr);
        EXPECT_TRUE(harness.ContentErrors().empty()) << harness.ContentErrors().front();
        players->Init();
        player = players->controller.Get();
        EXPECT_NE(player, nullptr);
        harness.RunSeconds(0.2);
        return player;
    }

    void Hold(engine::KeyCode key, bool down = true) {
        Frame([key, down](engine::InputState& s) { s.InjectKey(key, down); });
    }
    // Holds the key for this long, then lets go.
    void HoldFor(engine::KeyCode key, double seconds) {
        Hold(key);
        harness.RunSeconds(seconds);
        Hold(key, false);
    }
    engine::Vector3 Position() const { return player->transform()->position(); }
    engine::CharacterController* Mover() const { return player->Mover(); }

    // A silent clip with this name, long enough to stay listed while a test runs.
    static std::shared_ptr<const engine::AudioClip> Clip(const std::string& name) {
        return engine::AudioClip::Create(name, 1, 100, std::vector<int16_t>(6000, 0));
    }
    static SoundClips Clips(const std::string& prefix, int n) {
        SoundClips out;
        for (int i = 0; i < n; ++i)
            out.push_back(Clip(prefix + std::to_string(i)));
        return out;
    }
    // Names of the clips played on the player's source so far, in order.
    std::vector<std::string> Played() const {
        std::vector<std::string> out;
        for (const auto& shot : player->AudioSource()->Source().OneShots())
            out.push_back(shot.clip->Name());
        return out;
    }

    PlayerController* players = nullptr;
    engine::Scene* level = nullptr;
    FirstPersonController* player = nullptr;
};
