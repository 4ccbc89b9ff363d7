/*
 * Tests a tower that turns its pivot towards the player or the camera and rises from or sinks into
 * the ground. A scene written in JSON supplies the tower with its parts and a player standing to
 * its side, so a pivot that has not turned is clearly off target. The tests call the tower's
 * methods, let time run at 60 frames a second, and measure the remaining angle or the height of
 * the model.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/rendering/Camera.h"
#include "engine/testing/Harness.h"
#include "game/world/RotatingTarnel.h"

namespace {

// The horizontal angle in degrees between the pivot's forward and the way to a point.
float AngleTowards(const engine::Transform* pivot, const engine::Vector3& point) {
    // Both directions are flattened to the ground before they are compared, so the height of the
    // player or camera above the pivot does not count. The result has no sign and lies between 0
    // and 180.
    engine::Vector3 to = point - pivot->position();
    engine::Vector3 forward = pivot->forward();
    return engine::Angle(engine::Vector3(forward.x, 0, forward.z), engine::Vector3(to.x, 0, to.z));
}

} // namespace

// A code tower away from the scene origin, and the player beside it.
class RotatingTarnelTest : public ::testing::Test {
protected:
    RotatingTarnelTest() : harness({.frameStep = 1.0 / 60.0, .loadBuildList = false}) {
        harness.engine().AddSystem(std::make_unique<engine::PhysicsSystem>());
        harness.LoadSceneJson(R"({"objects": [
            {"id": "floor", "name": "Floor", "transform": {"position": [0, -0.5, 0]},
             "components": [{"type": "BoxCollider", "size": [60, 1, 60]}]},
            {"id": "player", "prefab": "prefabs/Player.json", "transform": {"position": [14, 0.92, 10]}},
            {"id": "code", "name": "CodeTower", "transform": {"position": [10, 0, 10]},
             "components": [{"type": "RotatingTarnel", "_myPivot": {"ref": "pivot/Transform"},
                             "_lookTarget": {"ref": "face/MeshRenderer"},
                             "_lookTargetTransform": {"ref": "face/Transform"},
                             "_dustParticles": {"ref": "dust/ParticleSystem"},
                             "model": {"ref": "body/Transform"}, "modelBase": {"ref": "base/Transform"},
                             "_modelBaseHideDirection": [0, 0, -1]}]},
            {"id": "pivot", "name": "Pivot", "parent": "code"},
            {"id": "face", "name": "Face", "parent": "pivot", "transform": {"position": [0, 1, 1]},
             "components": [{"type": "MeshRenderer"}]},
            {"id": "body", "name": "Body", "parent": "code"},
            {"id": "base", "name": "Base", "parent": "code"},
            {"id": "dust", "name": "Dust", "parent": "code", "components": [{"type": "ParticleSystem", "playOnAwake": false}]}
        ]})",
                              "Chapter3");
        EXPECT_TRUE(harness.ContentErrors().empty()) << harness.ContentErrors().front();
        tower = harness.engine().FindObjectOfType<RotatingTarnel>();
        pivot = tower->_myPivot.Get();
        player = engine::GameObject::Find("Player")->transform();
    }

    engine::testing::Harness harness;
    RotatingTarnel* tower = nullptr;
    engine::Transform* pivot = nullptr;
    engine::Transform* player = nullptr;
};

TEST_F(RotatingTarnelTest, AnActiveTowerTurnsFromWhereItStandsTowardsThePlayerAndGrindsMeanwhile) {
    // The tower is at (10, 10) in x and z and the player at (14, 10), so the way to the player
    // runs along +x while the unturned pivot looks along +z: 90 degrees.
    float before = AngleTowards(pivot, player->position());
    ASSERT_GT(before, 80.0f);
    harness.RunSeconds(1);
    EXPECT_FLOAT_EQ(AngleTowards(pivot, player->position()), before) << "idle until its script starts it";

    tower->SetActive(true);
    harness.RunSeconds(0.2);
    EXPECT_TRUE(tower->_dustParticles->isPlaying());
    harness.RunSeconds(3);
    EXPECT_LT(AngleTowards(pivot, player->position()), 1.0f);
    EXPECT_FALSE(tower->_dustParticles->isPlaying()) << "the grinding stops once the player stands still";

    // The dust had already stopped, so it is started by hand here to show that switching the tower
    // off stops it too.
    tower->_dustParticles->Play();
    tower->SetActive(false);
    EXPECT_FALSE(tower->_dustParticles->isPlaying());
}

TEST_F(RotatingTarnelTest, TurningAwayFacesTheCameraAtOnceOrOverItsDuration) {
    engine::Vector3 camera = engine::Camera::main()->transform()->position();
    // No frame runs before the check, so a duration of 0 has to turn the pivot within the call.
    // Its forward ends up pointing at the camera.
    tower->RotateAwayFromCamera(0);
    EXPECT_LT(AngleTowards(pivot, camera), 0.5f);

    // Turns the pivot off target again, to face -z, so the timed turn has a real way to go.
    tower->SetPivotRotation({0, 180, 0});
    // A turn of 1 s after a delay of 0.5 s. At 0.4 s the pivot must not have moved much, and at
    // 1.6 s the turn, due to end at 1.5 s, must be done.
    tower->RotateAwayFromCamera(1, 0.5f);
    harness.RunSeconds(0.4);
    EXPECT_GT(AngleTowards(pivot, camera), 80.0f);
    harness.RunSeconds(1.2);
    EXPECT_LT(AngleTowards(pivot, camera), 0.5f);
    EXPECT_FALSE(tower->_dustParticles->isPlaying());
}

TEST_F(RotatingTarnelTest, ItRisesAndSinksAlongItsOwnUpAxis) {
    // Hides the tower within the call, which gives the rise below a known start.
    tower->SetVisible(false, 0, true);
    EXPECT_FALSE(tower->gameObject()->activeSelf());
    tower->SetVisible(true);
    EXPECT_FLOAT_EQ(tower->model->localPosition().y, -8.8f);
    // At 2.7 s the model is on its way up, and by 4.8 s it must stand exactly at 0.
    harness.RunSeconds(0.7 + 2);
    EXPECT_GT(tower->model->localPosition().y, -8.8f);
    harness.RunSeconds(2.1);
    EXPECT_FLOAT_EQ(tower->model->localPosition().y, 0);

    tower->SetVisible(false);
    // Sinking ends in stages. By 4.8 s the model is fully down and the base has slid more than 0.5
    // along its hide direction, -z, but the object is still active. It is switched off by 6.6 s,
    // since doing so earlier would cut the base's movement short.
    harness.RunSeconds(0.7 + 4.1);
    EXPECT_FLOAT_EQ(tower->model->localPosition().y, -8.8f);
    EXPECT_LT(tower->modelBase->localPosition().z, -0.5f);
    EXPECT_TRUE(tower->gameObject()->activeSelf());
    harness.RunSeconds(1.8);
    EXPECT_FALSE(tower->gameObject()->activeSelf());
}
