/*
 * Walks the player through the game's content with simulated devices and checks that it arrives in
 * the goal zone. The constructor points the static input and record storage at the fixture's own
 * objects before a scene is loaded, and the destructor takes them back. A test calls Load first,
 * because it fills the player and zone pointers that the position helper and the final checks use.
 * After that, events go through the feed and the harness advances the frames.
 */
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/NullDevice.h"
#include "engine/rendering/RenderSystem.h"
#include "engine/scene/ContentLoader.h"
#include "game/input/PlayerController.h"
#include "tests/game/input/InputFixture.h"
#include "tests/support/StoredRecord.h"

namespace {

// Counts what enters the trigger zone it sits on.
class ZoneVisits : public engine::Behaviour {
    TARNEL_OBJECT(ZoneVisits)
public:
    int playerEntries = 0;
    void OnTriggerEnter(engine::Collider* other) override {
        if (other->CompareTag("Player")) ++playerEntries;
    }
};

TARNEL_REGISTER(ZoneVisits, Behaviour) {}

// The game's own arrangement: the host scene from the content, the greybox loaded on top of it, the
// input map of the game and the player walking through real physics.
class GreyboxWalk : public ::testing::Test {
protected:
    GreyboxWalk() {
        engine::Input::SetCurrent(&input);
        // EXPECT and not ASSERT, because a fatal assertion returns from its function and cannot be
        // used in a constructor.
        EXPECT_TRUE(input.Virtual().LoadAsset("input.json"));
        RecordStorage::Use(&records.store);
        // A first start holds the player still behind the consent panel; this walk is a later one.
        StoreRecord(records.store, ReturningPlayer(0));
        feed =
            harness.engine().AddSystem(std::make_unique<InjectedInputFeed>(input, harness.engine().clock()));
        harness.engine().AddSystem(std::make_unique<engine::PhysicsSystem>());
        harness.engine().AddSystem(std::make_unique<engine::RenderSystem>(harness.engine(), device));
    }
    ~GreyboxWalk() override {
        engine::Input::SetCurrent(nullptr);
        RecordStorage::Use(nullptr);
    }

    // The pad is added before the host scene loads, so it is connected from the start. The greybox
    // is loaded additively to keep the host scene and its player facade, and Init follows once
    // both scenes are in place.
    void Load(bool padConnected) {
        if (padConnected) input.InjectGamepadAdded(kPadA, "Pad A");
        ASSERT_TRUE(harness.LoadScene("MainMenu"));
        players = PlayerController::Instance();
        ASSERT_NE(players, nullptr) << "the host scene carries the player facade";
        engine::Json doc;
        std::string error;
        ASSERT_TRUE(engine::ContentLoader::ParseFile("scenes/Greybox.json", doc, error)) << error;
        ASSERT_NE(harness.scenes().LoadSceneFromDocument(doc, "Greybox", engine::LoadSceneMode::Additive),
                  nullptr);
        ASSERT_TRUE(harness.ContentErrors().empty()) << harness.ContentErrors().front();
        players->Init();
        ASSERT_NE(players->controller.Get(), nullptr);
        zone = engine::GameObject::Find("Goal Zone")->AddComponent<ZoneVisits>();
        harness.RunSeconds(0.7); // past the input manager's wait after a scene load
    }
    void Frame(InputEvents events) {
        feed->Queue(std::move(events));
        harness.RunFrames(1);
    }
    engine::Vector3 PlayerPosition() const { return players->PlayerTransform()->position(); }
    // Exactly one entry: a second would mean that the player left the zone and came back in. An x
    // near 0 shows that the walk went straight.
    void ExpectReachedTheGoal(float startY) {
        EXPECT_EQ(zone->playerEntries, 1) << "the goal zone saw the player come in";
        EXPECT_NEAR(PlayerPosition().x, 0, 0.3f);
        EXPECT_NEAR(PlayerPosition().y, startY, 0.1f) << "over the wooden pad and on the floor";
        EXPECT_EQ(harness.log().Count(engine::LogLevel::Error), 0u);
    }

    // Declared before the harness and so destroyed after it; the feed owned by the harness's
    // engine keeps a reference to this object.
    engine::InputState input;
    engine::NullDevice device;
    TempRecordStore records;
    engine::testing::Harness harness;
    InjectedInputFeed* feed = nullptr;
    PlayerController* players = nullptr;
    ZoneVisits* zone = nullptr;
};

TEST_F(GreyboxWalk, TheKeyboardWalksThePlayerAcrossTheFloorIntoTheGoalZone) {
    Load(false);
    float startY = PlayerPosition().y;
    EXPECT_NEAR(PlayerPosition().z, -6, 0.05f);
    Frame([](engine::InputState& s) { s.InjectKey(engine::KeyCode::W, true); });
    // W stays held across these frames. The walk covers about 12 units, from z near -6 to beyond
    // 6.
    ASSERT_TRUE(harness.RunUntil([&] { return PlayerPosition().z > 6; }, 60 * 8));
    Frame([](engine::InputState& s) { s.InjectKey(engine::KeyCode::W, false); });
    harness.RunSeconds(0.3);
    ExpectReachedTheGoal(startY);
    EXPECT_EQ(InputManager::Instance()->CurrentInput(), InputTypes::KeyboardAndMouse);
}

TEST_F(GreyboxWalk, TheLeftStickWalksThePlayerAcrossTheFloorIntoTheGoalZone) {
    Load(true);
    float startY = PlayerPosition().y;
    // A LeftY of 1 pushes toward positive z as W does, and the value stands until it is set back
    // to 0.
    Frame([](engine::InputState& s) { s.InjectGamepadAxis(kPadA, engine::GamepadAxis::LeftY, 1); });
    ASSERT_TRUE(harness.RunUntil([&] { return PlayerPosition().z > 6; }, 60 * 8));
    Frame([](engine::InputState& s) { s.InjectGamepadAxis(kPadA, engine::GamepadAxis::LeftY, 0); });
    harness.RunSeconds(0.3);
    ExpectReachedTheGoal(startY);
    EXPECT_EQ(InputManager::Instance()->CurrentInput(), InputTypes::Gamepad);
}

} // namespace
