/*
 * Runs physics components in a headless-style engine harness: each test loads a scene from JSON,
 * runs frames or moves transforms, and checks where objects end up and which callbacks came. Probe
 * components write their callbacks into one shared list, so a test can compare the order across
 * objects as well as the content. The fixture adds the physics system before a scene is loaded and
 * empties the list, which would otherwise carry over between tests.
 */
#include "engine/physics/PhysicsSystem.h"
#include "engine/testing/Harness.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace engine {
namespace {

std::vector<std::string>& Calls() {
    // A local static, created on first use and shared by all probes in the process.
    static std::vector<std::string> calls;
    return calls;
}

// Writes every physics callback it gets as "label event other".
class PhysicsProbe : public Behaviour {
    TARNEL_OBJECT(PhysicsProbe)
public:
    std::string label;
    bool destroyOtherOnEnter = false;
    Collision lastCollision;

    void OnTriggerEnter(Collider* other) override {
        Calls().push_back(label + " enter " + other->gameObject()->name);
        // Comes after the log line, which still needs the other object's name. The object is gone
        // before the callback returns.
        if (destroyOtherOnEnter) Object::DestroyImmediate(other->gameObject());
    }
    void OnTriggerExit(Collider* other) override {
        Calls().push_back(label + " exit " + other->gameObject()->name);
    }
    void OnCollisionEnter(const Collision& c) override {
        Calls().push_back(label + " collide " + c.gameObject->name);
        lastCollision = c;
    }
    void OnControllerColliderHit(const ControllerColliderHit& hit) override {
        Calls().push_back(label + " hit " + hit.collider->gameObject()->name);
        // Keyed by name, so a later hit on the same object replaces the normal and the last one
        // counts.
        hitNormals[hit.gameObject->name] = hit.normal;
    }
    std::map<std::string, Vector3> hitNormals;
};

// Registration lets scene JSON create the component by type name and set these fields.
TARNEL_REGISTER(PhysicsProbe, Behaviour) {
    t.Field("label", &PhysicsProbe::label).Field("destroyOtherOnEnter", &PhysicsProbe::destroyOtherOnEnter);
}

// Walks its character controller along +X at a steady speed.
class PhysicsWalker : public Behaviour {
    TARNEL_OBJECT(PhysicsWalker)
public:
    float speed = 1.0f;
    void Update() override {
        // Speeds times the frame time give this frame's displacement. The steady 5 m/s downward
        // keeps the controller pressed to the floor.
        GetComponent<CharacterController>()->Move(Vector3(speed, -5.0f, 0.0f) *
                                                  Engine::Current().clock().deltaTime);
    }
};

TARNEL_REGISTER(PhysicsWalker, Behaviour) {
    t.Field("speed", &PhysicsWalker::speed);
}

class PhysicsComponents : public ::testing::Test {
protected:
    PhysicsComponents() : h(testing::Harness::Options{1.0 / 60.0, false}) {
        h.engine().AddSystem(std::make_unique<PhysicsSystem>());
        Calls().clear();
    }
    Scene* Load(const std::string& json) {
        Scene* s = h.LoadSceneJson(json);
        EXPECT_NE(s, nullptr);
        // The message is built only when the check fails, so front() isn't called on an empty
        // list. EXPECT is used because ASSERT can't return from a function with a result.
        EXPECT_TRUE(h.ContentErrors().empty()) << h.ContentErrors().front();
        return s;
    }
    bool Called(const std::string& call) const {
        return std::find(Calls().begin(), Calls().end(), call) != Calls().end();
    }
    testing::Harness h;
};

// One object for the scene's list, to be joined with others. The box is 1 thick around y = 0, so
// its top face is at 0.5.
constexpr const char* kFloor = R"({"id": "floor", "name": "Floor", "transform": {"position": [0, 0, 0]},
   "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]})";

TEST_F(PhysicsComponents, BoxFallsOntoFloorAndTransformFollows) {
    Load(std::string(R"({"objects": [)") + kFloor + R"(,
      {"id": "box", "name": "Box", "transform": {"position": [0, 4, 0]},
       "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", "mass": 2},
                      {"type": "PhysicsProbe", "label": "box"}]}]})");
    GameObject* box = GameObject::Find("Box");
    ASSERT_NE(box, nullptr);
    h.RunSeconds(0.3);
    // About 0.44 of free fall from y = 4, so the box is clearly on its way but far from landing.
    float midway = box->transform()->position().y;
    EXPECT_LT(midway, 4.0f) << "the transform follows the body while it falls";
    EXPECT_GT(midway, 1.0f);
    h.RunSeconds(2.5);
    // The floor's top at 0.5 plus half of the default unit box.
    EXPECT_NEAR(box->transform()->position().y, 1.0f, 0.05f) << "rests on the floor's top face";
    EXPECT_TRUE(Called("box collide Floor"));
    auto* probe = box->GetComponent<PhysicsProbe>();
    EXPECT_EQ(probe->lastCollision.collider, GameObject::Find("Floor")->GetComponent<BoxCollider>());
    EXPECT_GT(probe->lastCollision.normal.y, 0.5f) << "the normal points from the floor toward the box";
}

TEST_F(PhysicsComponents, TriggerZoneReportsEnterAndExit) {
    Load(R"({"objects": [
      {"id": "zone", "name": "Zone", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
                                                    {"type": "PhysicsProbe", "label": "zone"}]},
      {"id": "mover", "name": "Mover", "transform": {"position": [-5, 0, 0]},
       "components": [{"type": "SphereCollider", "radius": 0.25},
                      {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
                      {"type": "PhysicsProbe", "label": "mover"}]}]})");
    Transform* mover = GameObject::Find("Mover")->transform();
    // Quarter steps are exact in a float, so the loop really ends at x = 0. The sphere starts to
    // overlap at x = -1.25, as the zone reaches 1 from its centre and the radius is 0.25.
    for (float x = -5.0f; x <= 0.0f; x += 0.25f) {
        mover->SetPosition(Vector3(x, 0, 0));
        h.RunFrames(1);
    }
    // Several frames pass inside the zone, yet each side gets a single enter. The exact list also
    // fixes the order: the zone's probe first.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"zone enter Mover", "mover enter Zone"}));
    for (float x = 0.0f; x <= 5.0f; x += 0.25f) {
        mover->SetPosition(Vector3(x, 0, 0));
        h.RunFrames(1);
    }
    EXPECT_EQ(Calls(), (std::vector<std::string>{"zone enter Mover", "mover enter Zone", "zone exit Mover",
                                                 "mover exit Zone"}));
}

// A player placed elsewhere while its controller is off: the zone it stood in sees it leave once the
// controller is back; placed inside again, the zone sees a fresh enter and no exit.
TEST_F(PhysicsComponents, ControllerSwitchedOffAndPlacedElsewhereLeavesTheZone) {
    struct Case {
        const char* name;
        bool deactivateObject;
        // The zone reaches 2 from the origin, so 8 is well outside and 0.5 still inside.
        float placedAtX;
        std::vector<std::string> onReturn;
    };
    const Case cases[] = {
        {"controller off, placed away", false, 8.0f, {"zone exit Player", "player exit Zone"}},
        {"object off, placed away", true, 8.0f, {"zone exit Player", "player exit Zone"}},
        {"controller off, placed inside", false, 0.5f, {"zone enter Player", "player enter Zone"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one fixture, so the calls of the previous case have to go.
        Calls().clear();
        Load(R"({"objects": [
          {"id": "zone", "name": "Zone", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 4]},
                                                        {"type": "PhysicsProbe", "label": "zone"}]},
          {"id": "player", "name": "Player", "transform": {"position": [0, 0, 0]},
           "components": [{"type": "CharacterController", "radius": 0.4, "height": 2},
                          {"type": "PhysicsProbe", "label": "player"}]}]})");
        GameObject* player = GameObject::Find("Player");
        auto* controller = player->GetComponent<CharacterController>();
        h.RunFrames(3);
        // Without a first enter there would be nothing to leave, and the later checks would prove
        // nothing.
        ASSERT_TRUE(Called("zone enter Player"));
        Calls().clear();
        if (c.deactivateObject)
            player->SetActive(false);
        else
            controller->SetEnabled(false);
        // Moved while switched off, so the physics side learns of the new place only on return.
        player->transform()->SetPosition(Vector3(c.placedAtX, 0, 0));
        h.RunFrames(3);
        EXPECT_TRUE(Calls().empty()) << "no exit while switched off";
        if (c.deactivateObject)
            player->SetActive(true);
        else
            controller->SetEnabled(true);
        h.RunFrames(3);
        // Compared as a whole list, so the case placed inside also fails if an exit comes before
        // the new enter.
        EXPECT_EQ(Calls(), c.onReturn);
        // Removes both objects, so that the next case's lookups by name find its own.
        Object::DestroyImmediate(GameObject::Find("Zone"));
        Object::DestroyImmediate(player);
    }
}

TEST_F(PhysicsComponents, CharacterControllerWalkingIntoBoxReportsHit) {
    // The controller's centre is 1 above the floor's top at 0.5, which matches half its height.
    // The wall's near face is at x = 2.5, so with a radius of 0.4 the player should stop near 2.1.
    Load(std::string(R"({"objects": [)") + kFloor + R"(,
      {"id": "wall", "name": "Wall", "transform": {"position": [3, 1.5, 0]},
       "components": [{"type": "BoxCollider", "size": [1, 2, 4]}]},
      {"id": "player", "name": "Player", "transform": {"position": [0, 1.5, 0]},
       "components": [{"type": "CharacterController", "radius": 0.4, "height": 2},
                      {"type": "PhysicsWalker", "speed": 3}, {"type": "PhysicsProbe", "label": "player"}]}]})");
    GameObject* player = GameObject::Find("Player");
    // At 3 m/s the walk asks for 6 m, far more than the way to the wall, so it ends pressed
    // against it.
    h.RunSeconds(2.0);
    EXPECT_TRUE(Called("player hit Wall"));
    EXPECT_LT(player->GetComponent<PhysicsProbe>()->hitNormals["Wall"].x, -0.5f)
        << "the wall faces the player";
    EXPECT_LT(player->transform()->position().x, 2.5f - 0.4f + 0.05f) << "stopped by the wall";
    EXPECT_GT(player->transform()->position().x, 1.5f) << "walked up to it";
    EXPECT_TRUE(player->GetComponent<CharacterController>()->isGrounded());
}

TEST_F(PhysicsComponents, RaycastReturnsColliderAndSeesMovedTransforms) {
    Load(R"({"objects": [
      {"id": "target", "name": "Target", "transform": {"position": [0, 0, 5]},
       "components": [{"type": "BoxCollider"}]}]})");
    GameObject* target = GameObject::Find("Target");
    auto hit = Physics::Raycast(Vector3(0), Vector3(0, 0, 1));
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, target->GetComponent<BoxCollider>());
    EXPECT_EQ(hit->gameObject, target);
    // The default box reaches 0.5 toward the ray from its centre at z = 5.
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);

    // No frame runs between the move and the query.
    target->transform()->SetPosition(Vector3(0, 0, 10));
    // Expects 9.5, so the query itself has to pick up changed transforms instead of waiting for
    // the next frame.
    hit = Physics::Raycast(Vector3(0), Vector3(0, 0, 1));
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, 9.5f, 1e-3f);

    target->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(Vector3(0), Vector3(0, 0, 1)).has_value()) << "a disabled collider leaves";
}

// A reach zone around what the player aims at lies on the "Ignore Raycast" layer: casts pass through it
// to the thing itself, unless they ask for that layer.
TEST_F(PhysicsComponents, CastsPassThroughTheIgnoreRaycastLayerUnlessTheMaskNamesIt) {
    // The zone's sphere surrounds the target and begins at z = 2, before the box face at 4.5. A
    // cast that didn't skip it would report it first.
    Load(R"({"objects": [
      {"id": "target", "name": "Target", "transform": {"position": [0, 0, 5]},
       "components": [{"type": "BoxCollider"}]},
      {"id": "reach", "name": "Reach", "parent": "target", "layer": 2,
       "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 3}]}]})");
    GameObject* target = GameObject::Find("Target");
    GameObject* reach = GameObject::Find("Reach");
    const auto ray = Physics::Raycast(Vector3(0), Vector3(0, 0, 1));
    ASSERT_TRUE(ray.has_value());
    EXPECT_EQ(ray->gameObject, target);
    const auto sphere = Physics::SphereCast(Vector3(0), 0.2f, Vector3(0, 0, 1));
    ASSERT_TRUE(sphere.has_value());
    EXPECT_EQ(sphere->gameObject, target);
    // One result: the target, with the zone left out here too.
    EXPECT_EQ(Physics::RaycastAll(Vector3(0), Vector3(0, 0, 1)).size(), 1u);

    // This mask names only the ignored layer, so the zone is hit and the target is filtered out.
    const auto asked = Physics::Raycast(Vector3(0), Vector3(0, 0, 1), 100, LayerBit(kIgnoreRaycastLayer));
    ASSERT_TRUE(asked.has_value());
    EXPECT_EQ(asked->gameObject, reach);
}

TEST_F(PhysicsComponents, ObjectDestroyedInsideTriggerGetsNoCallbacks) {
    Load(R"({"objects": [
      {"id": "zone", "name": "Zone", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
                                                    {"type": "PhysicsProbe", "label": "zone",
                                                     "destroyOtherOnEnter": true}]},
      {"id": "body", "name": "Body", "transform": {"position": [0, 0, 0]},
       "components": [{"type": "SphereCollider", "radius": 0.25},
                      {"type": "Rigidbody", "isKinematic": true},
                      {"type": "PhysicsProbe", "label": "body"}]}]})");
    // Both objects overlap from the start, so the enter comes without any movement.
    h.RunFrames(10);
    EXPECT_EQ(GameObject::Find("Body"), nullptr);
    // The zone's callback runs first and destroys the body, so the body's own enter must be
    // dropped. No exit follows for the zone in the remaining frames either.
    EXPECT_EQ(Calls(), std::vector<std::string>{"zone enter Body"}) << "the body died before its own enter";
}

} // namespace
} // namespace engine
