/*
 * Checks how pairs of layers that ignore each other get from a JSON settings file into a physics
 * world. One test goes through the whole PhysicsSystem with the shipped settings, the other feeds
 * LoadCollisionMatrix good and bad text from a temporary folder. The asset root is global, so the
 * second test swaps it and puts it back at the end.
 */
#include "engine/physics/CollisionMatrix.h"

#include "engine/core/Assets.h"
#include "engine/core/LayerMask.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/testing/Harness.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(CollisionMatrix, TheShippedSettingsLetACarriedBoxPassThroughItsCarrier) {
    testing::Harness h(testing::Harness::Options{1.0 / 60.0, false});
    auto* system = h.engine().AddSystem(std::make_unique<PhysicsSystem>());
    EXPECT_EQ(h.log().Count(LogLevel::Error), 0u);
    const int pickable = LayerMask::NameToLayer("IgnorePickable");
    ASSERT_GE(pickable, 0);
    EXPECT_FALSE(system->world().GetLayerCollision(pickable, pickable));
    EXPECT_TRUE(system->world().GetLayerCollision(pickable, 0)) << "the carrier still walks on the ground";
}

// A malformed file changes nothing and names the file and the entry.
TEST(CollisionMatrix, MalformedSettingsAreReportedAndChangeNothing) {
    // Must run before the root changes, because the temporary folder holds no layer names.
    LayerMask::NameToLayer("Default"); // the layer names come from the shipped content
    const std::string shipped = Assets::Root();
    TempFolder content;
    std::filesystem::create_directory(content / "settings");
    Assets::SetRoot(content.Path().string());
    struct Case {
        const char* text; // null: no file
        const char* error;
    };
    const Case cases[] = {
        {nullptr, "settings/physics.json"},
        {"[1, 2]", "settings/physics.json: expected"},
        {R"({"ignore": {"a": "b"}})", "settings/physics.json: expected"},
        {R"({"ignore": [["Water", "UI"], ["Water"]]})", "settings/physics.json: ignore[1] must be a pair"},
        {R"({"ignore": [["Water", 5]]})", "ignore[0] must be a pair"},
        {R"({"ignore": [["Water", "Lava"]]})", "ignore[0]: no layer named 'Lava'"},
        {R"({"ignore": [["Water", "UI"]], )", "settings/physics.json: expected"},
    };
    for (const Case& c : cases) {
        // Starts each case without a file, so a null text really tests a missing one.
        std::filesystem::remove(content / "settings/physics.json");
        if (c.text) WriteText(content / "settings/physics.json", c.text);
        PhysicsWorld world;
        std::string error;
        EXPECT_FALSE(LoadCollisionMatrix(world, "settings/physics.json", error))
            << (c.text ? c.text : "none");
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // Layers 4 and 5 are the Water and UI of the texts. In the case whose second entry is bad,
        // the first entry is valid and must still not take effect.
        EXPECT_TRUE(world.GetLayerCollision(4, 5)) << "nothing is half applied: " << error;
    }
    WriteText(content / "settings/physics.json", R"({"ignore": [["Water", "UI"]]})");
    PhysicsWorld world;
    std::string error;
    EXPECT_TRUE(LoadCollisionMatrix(world, "settings/physics.json", error)) << error;
    // Asked in the reverse order of the file, since an ignored pair holds both ways.
    EXPECT_FALSE(world.GetLayerCollision(5, 4));
    EXPECT_TRUE(world.GetLayerCollision(4, 4));
    // The checks above don't return early, so this line is reached even after a failure and later
    // tests find the shipped content again.
    Assets::SetRoot(shipped);
}

} // namespace
} // namespace engine
