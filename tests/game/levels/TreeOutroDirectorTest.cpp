/*
 * Runs the tree's outro in a small scene with fixed frame steps and checks what has changed at
 * chosen moments. The fixture loads the scene in its constructor and keeps pointers to the
 * director and the tree's renderer. One test plays the crystal's heartbeat alone through
 * PlayCrystalBeat and its callback, the other the whole sequence through Play. The waits within a
 * test add up, so changing one of them shifts the moment of every check after it.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/render/NullDevice.h"
#include "game/levels/TreeOutroDirector.h"
#include "game/world/LaserCannon.h"
#include "tests/game/input/PlayerFixture.h"

namespace {

// A tree (box trunk with two crack meshes), its crystal, the cannon and a ground piece, with the
// player at the origin and a landing point for the white-out.
constexpr const char* kTree = R"(
    {"id": "tree", "name": "Tree", "transform": {"position": [0, 0, 20]},
     "components": [{"type": "MeshFilter", "mesh": "primitive:Box"},
                    {"type": "MeshRenderer", "materials": ["materials/GreyboxWood.json"]},
                    {"type": "AddMaterial", "_renderer": {"ref": "tree/MeshRenderer"}, "_material": "materials/GreyboxGlow.json"}]},
    {"id": "white", "name": "White", "parent": "tree",
     "components": [{"type": "AddMaterial", "_renderer": {"ref": "tree/MeshRenderer"}, "_material": "materials/GreyboxGlow.json"}]},
    {"id": "cracks", "name": "Cracks", "parent": "tree"},
    {"id": "c0", "name": "Crack0", "parent": "cracks", "active": false,
     "components": [{"type": "MeshFilter", "mesh": "primitive:Box"}, {"type": "MeshRenderer", "materials": ["materials/GreyboxWall.json"]}]},
    {"id": "c1", "name": "Crack1", "parent": "cracks", "active": false,
     "components": [{"type": "MeshFilter", "mesh": "primitive:Box"}, {"type": "MeshRenderer", "materials": ["materials/GreyboxWall.json"]}]},
    {"id": "crystal", "name": "Crystal", "transform": {"position": [0, 3, 20]}},
    {"id": "ground", "name": "Ground", "transform": {"position": [0, 0, 30]}},
    {"id": "land", "name": "Landing", "transform": {"position": [10, 0.92, 0]}},
    {"id": "cannon", "name": "Cannon", "prefab": "prefabs/lasers/LaserCannon.json", "transform": {"position": [0, 0, 6]}},
    {"id": "outro", "name": "Outro",
     "components": [{"type": "TreeOutroDirector", "_treeMaterialShock": {"ref": "tree/AddMaterial"},
       "_treeMaterialWhite": {"ref": "white/AddMaterial"}, "_treeMaterial": "materials/GreyboxWood.json",
       "_treeXRayMaterial": "materials/GreyboxGlow.json", "_treeXRayRotation": [0, 90, 0],
       "_treeRenderer": {"ref": "tree/MeshRenderer"}, "_cracks": [{"ref": "c0/MeshRenderer"}, {"ref": "c1/MeshRenderer"}],
       "_tree": {"ref": "tree"}, "_crystal": {"ref": "crystal"}, "_treeMesh": {"ref": "tree/MeshFilter"},
       "_treeNormalMesh": "primitive:Box", "_treeXRAYMesh": "primitive:Sphere", "_ground": {"ref": "ground/Transform"},
       "_groundCurve": [[0, 0, 0, 0], [1, -20, 0, 0]], "_laserCannon": {"ref": "cannon/LaserCannon"},
       "_playerPosition": {"ref": "land/Transform"}, "delays": [0.5, 0], "crackIDs": [1, 0]}]})";

class TreeOutroTest : public PlayerTest {
protected:
    // The default member initializers, the render device among them, run before this body, so the
    // device exists when the level loads and the two pointers set here are not overwritten with
    // null.
    TreeOutroTest() : PlayerTest(1.0 / 50.0) {
        LoadLevel(std::string(kFlatFloor) + "," + kTree);
        outro = engine::GameObject::Find("Outro")->GetComponent<TreeOutroDirector>();
        tree = engine::GameObject::Find("Tree")->GetComponent<engine::MeshRenderer>();
    }
    // Slot 0 is the one that changes between the normal and the X-ray material, so the mask is
    // read from whichever material is there at that moment.
    float Mask() const { return tree->materials()[0]->GetFloat("_Mask"); }
    bool XRay() const { return tree->sharedMaterials[0] == outro->_treeXRayMaterial; }

    engine::NullDevice device;
    TreeOutroDirector* outro = nullptr;
    engine::MeshRenderer* tree = nullptr;
};

TEST_F(TreeOutroTest, TheHeartbeatOpensTheXRayMaskAndReturnsTheTreeBeforeTheAfterAction) {
    // The callback samples the material and the mesh at the moment it runs. Checking them after
    // the wait would also pass if the tree came back later than the action.
    bool after = false, normalAtAfter = false;
    outro->PlayCrystalBeat(1, [&] {
        after = true;
        normalAtAfter = !XRay() && outro->_treeMesh->sharedMesh == outro->_treeNormalMesh;
    });
    harness.RunSeconds(0.9);
    EXPECT_FALSE(XRay()) << "still waiting";
    harness.RunSeconds(0.2);
    EXPECT_TRUE(XRay());
    EXPECT_EQ(outro->_treeMesh->sharedMesh, outro->_treeXRAYMesh);
    harness.RunSeconds(1.0); // the look's 0.8 s and the mask's 0.25 s
    // The time is now 2.1 s. The mask should be fully open at 1 + 0.8 + 0.25 = 2.05 s.
    EXPECT_FLOAT_EQ(Mask(), 1);
    // Two beats of 0.5 s and 0.7 s each, the mask closing in 0.25 s, then 1 s before the tree is back.
    harness.RunSeconds(2.4 + 0.3); // to 4.8 s
    EXPECT_FLOAT_EQ(Mask(), 0);
    EXPECT_FALSE(after);
    // The beats end at 2.05 + 2.4 = 4.45 s, the mask is closed at 4.7 s and the tree is back at
    // 5.7 s. This wait ends at 5.9 s, just past that.
    harness.RunSeconds(1.1);
    EXPECT_TRUE(after);
    EXPECT_TRUE(normalAtAfter);
}

TEST_F(TreeOutroTest, TheOutroWhitesOutSetsThePlayerDownGivesTheControlsBackAndDropsTheGround) {
    int whiteOuts = 0;
    outro->OnWhiteOut = [&] { ++whiteOuts; };
    // Blocked by hand, because otherwise the later check that the controls come back would pass
    // without the director doing anything.
    players->IsBlockedController = true;
    outro->Play();
    harness.RunSeconds(4.8 + 1.7);
    EXPECT_TRUE(engine::GameObject::Find("Crack0")->activeSelf());
    EXPECT_TRUE(engine::GameObject::Find("Crack1")->activeSelf()) << "the slot with delay 0.5 drives crack 0";
    // The renderer starts with one material. Both AddMaterial components point at this renderer,
    // so the shock makes two slots and the white one makes three.
    EXPECT_EQ(tree->sharedMaterials.size(), 2u) << "the shock slot is appended at the first burst";
    harness.RunSeconds(12.5 - 6.5);
    EXPECT_EQ(whiteOuts, 0);
    EXPECT_EQ(tree->sharedMaterials.size(), 3u) << "the white slot";
    // Takes the time from 12.5 s to 12.7 s, so the white-out is pinned to that gap.
    harness.RunSeconds(0.2);
    EXPECT_EQ(whiteOuts, 1);
    // A null result stands for switched off here, so these objects cannot be looked up by name any
    // more.
    for (const char* gone : {"Tree", "Crystal", "Cannon"})
        EXPECT_EQ(engine::GameObject::Find(gone), nullptr) << gone << " is switched off";
    EXPECT_NEAR(engine::Distance(player->transform()->position(), {10, 0.92f, 0}), 0, 0.1f);
    EXPECT_TRUE(players->IsBlockedController);
    // Now at 15.7 s, 3 s after a check that found the controls still blocked.
    harness.RunSeconds(3);
    EXPECT_FALSE(players->IsBlockedController) << "the controls come back 3 s after the white-out";
    // The transform is fetched while the ground is still active and then kept, as the ground is
    // itself switched off at the end and a lookup by name could then return null.
    engine::Transform* ground = engine::GameObject::Find("Ground")->transform();
    harness.RunSeconds(2.1);
    EXPECT_NEAR(ground->position().y, 0, 0.05f) << "the ground waits for the dust";
    // The ground is still in place at 17.8 s, has begun to sink by 18.8 s and is switched off by
    // 22.3 s.
    harness.RunSeconds(1);
    EXPECT_LT(ground->position().y, -1);
    harness.RunSeconds(3.5);
    EXPECT_FALSE(ground->gameObject()->activeSelf());
}

} // namespace
