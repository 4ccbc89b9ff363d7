/*
 * Builds a physics world with a player that tests can move about. The constructor adds the systems
 * but no level, so player stays null until LoadLevel has run, and PlayerTransform must not be
 * called before that.
 */
#pragma once
#include <memory>
#include <string>

#include "engine/physics/PhysicsSystem.h"
#include "game/input/FirstPersonController.h"
#include "game/input/PlayerController.h"
#include "tests/game/world/WorldFixture.h"

// The world fixture at 60 frames a second with physics, the player controller and a level holding the
// given objects and the player, standing at the origin on a floor and facing +Z.
class PlayerWorldTest : public WorldTest {
protected:
    PlayerWorldTest() : WorldTest(1.0 / 60.0) {
        h.engine().AddSystem(std::make_unique<engine::PhysicsSystem>());
        players = Make("PlayerController")->AddComponent<PlayerController>();
    }

    void LoadLevel(const std::string& objects) {
        // The given objects are spliced into the array after a comma, so they come as bare JSON
        // objects without enclosing brackets. The floor box is 1 high and centred at -0.5, which
        // puts its top at y = 0.
        const std::string json = R"({"objects": [{"id": "floor", "name": "Floor", "tag": "GroundRock",
            "transform": {"position": [0, -0.5, 0]}, "components": [{"type": "BoxCollider", "size": [60, 1, 60]}]},
            {"id": "player", "prefab": "prefabs/Player.json", "transform": {"position": [0, 0.92, 0]}})" +
                                 (objects.empty() ? "" : ", " + objects) + "]}";
        level = h.LoadSceneJson(json, "Level");
        ASSERT_NE(level, nullptr);
        ASSERT_TRUE(h.ContentErrors().empty()) << h.ContentErrors().front();
        players->Init();
        player = players->controller.Get();
        ASSERT_NE(player, nullptr);
        h.RunSeconds(0.2);
    }
    engine::Transform* PlayerTransform() const { return player->transform(); }
    // Press and release get a frame each, so the game sees the button held in one frame and let go
    // in the next.
    void Click() {
        h.Inject([](engine::InputState& s) { s.InjectMouseButton(0, true); });
        h.RunFrames(1);
        h.Inject([](engine::InputState& s) { s.InjectMouseButton(0, false); });
        h.RunFrames(1);
    }

    PlayerController* players = nullptr;
    engine::Scene* level = nullptr;
    FirstPersonController* player = nullptr;
};
