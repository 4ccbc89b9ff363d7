/*
 * Tests objects that turn by themselves and art pieces that the player collects. The fixture steps
 * 1/8 s a frame, so the waits are whole frames and a ramp of one second is eight of them. The art
 * tests run a real record store in a temporary folder and follow a board from the touch, through
 * the saved progress and the flight into the frame, to the moment it removes itself.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/physics/PhysicsComponents.h"
#include "engine/rendering/Camera.h"
#include "engine/storage/KeyValueStore.h"
#include "game/foundation/AchievementsManager.h"
#include "game/foundation/GameSettings.h"
#include "game/foundation/RecordStorage.h"
#include "game/levels/LevelBase.h"
#include "game/world/ArtBoard.h"
#include "game/world/RotateObject.h"
#include "tests/game/world/WorldFixture.h"
#include "tests/support/TempFolder.h"

namespace {

using RotateTest = WorldTest;

TEST_F(RotateTest, TurnsByItsSpeedEachFrameWhateverTheFrameTime) {
    auto* ring = Add<RotateObject>(Make("Ring"), [](RotateObject& r) { r._rotationSpeedY = 1; });
    h.RunFrames(10);
    EXPECT_NEAR(ring->transform()->localEulerAngles().y, 10, 1e-3f) << "10 frames of 1/8 s: 10 degrees";
    ring->Stop();
    h.RunFrames(5);
    EXPECT_NEAR(ring->transform()->localEulerAngles().y, 10, 1e-3f) << "stopped";
}

TEST_F(RotateTest, ARampedStartReachesFullSpeedAfterASecond) {
    auto* ring = Add<RotateObject>(Make("Ring"), [](RotateObject& r) { r._rotationSpeedY = 8; });
    // The ramp works on _rotationSpeedY itself, raising it from 0 to the 8 set above over eight
    // frames, so 1 a frame: 4 after four frames and 8 after eight.
    ring->Play(true);
    h.RunFrames(4);
    EXPECT_NEAR(ring->_rotationSpeedY, 4, 1e-4f) << "half a second in";
    h.RunFrames(4);
    EXPECT_NEAR(ring->_rotationSpeedY, 8, 1e-4f);
    h.RunFrames(4);
    EXPECT_NEAR(ring->_rotationSpeedY, 8, 1e-4f) << "stays at full speed";
    // 1 + 2 + ... + 8 over the ramp, then 8 a frame.
    EXPECT_NEAR(engine::QuatAngle(ring->transform()->localRotation(), engine::QuaternionIdentity()), 36 + 32,
                1e-2f);
}

TEST_F(RotateTest, LastAngleDiffFollowsTheAngleToTheUnturnedPose) {
    struct Case {
        float startYaw, speed, diff;
    };
    // The difference is the change in the angle to the unturned pose, which never exceeds 180.
    // From 90 to 91 it grows by 1. From 200 to 201 the angle goes from 160 to 159, so the result
    // is -1 although the speed is positive. From 178.5 to 179.5 it still grows, as the half turn
    // is not reached.
    const Case cases[] = {{90, 1, 1}, {90, -1, -1}, {200, 1, -1}, {350, 1, -1}, {178.5f, 1, 1}};
    for (const Case& c : cases) {
        auto* ring = Add<RotateObject>(Make("Ring"), [&](RotateObject& r) {
            r._rotationSpeedY = c.speed;
            // With this off, the turning is left to the single DoRotate call below.
            r._rotateAlways = false;
        });
        ring->transform()->SetLocalEulerAngles({0, c.startYaw, 0});
        ring->DoRotate();
        EXPECT_NEAR(ring->LastAngleDiff(), c.diff, 1e-2f) << "from " << c.startYaw;
    }
}

// A chapter record with three art pieces, a stored record in a temporary folder and the camera the
// display rig goes to.
class ArtTest : public WorldTest {
protected:
    ArtTest() {
        store.Open(folder.Path() / RecordStorage::FileName);
        RecordStorage::Use(&store);
        Add<AchievementsManager>(Make("Achievements"));
        Add<LevelBase>(Make("Level"), [](LevelBase& l) { l.LEVEL_ID = "art"; });
        // Fetched under the same id as the level above, so the tests and the board look at one
        // shared record.
        progress = GameSettings::Instance()->GetLevelProgress("art");
        // One flag for each piece, indexed by the board's _ID. The length also gives the total in
        // texts such as 1/3.
        progress->artPieces = std::vector<bool>{false, false, false};
        auto* cam = Make("Camera", {0, 1.6f, 0});
        cam->tag = "MainCamera";
        cam->AddComponent<engine::Camera>();
        camera = cam->transform();
        player = Make("Player");
        player->tag = "Player";
        player->AddComponent<engine::BoxCollider>();
    }
    // The body of a destructor runs before the members are destroyed, so the storage lets go of
    // the store while it still exists.
    ~ArtTest() override { RecordStorage::Use(nullptr); }

    // The id selects both the flag in the record and the slot in the frame, so it must be 0, 1 or
    // 2 here.
    ArtBoard* MakeBoard(int id) {
        auto* go = Make("Art" + std::to_string(id), {0, 0, 5});
        auto* graphics = Make("Piece", {0, 0.5f, 5}, go->transform());
        graphics->transform()->SetLocalScale({0.5f, 0.5f, 0.5f});
        auto* zone = go->AddComponent<engine::BoxCollider>();
        zone->isTrigger = true;
        // The rig is a separate root and not a child of the board. It starts hidden, and
        // collecting the piece shows it and hangs it on the camera.
        auto* rig = Make("Frame", {0, 0, 0});
        rig->SetActive(false);
        std::vector<engine::Ref<engine::Transform>> slots;
        for (int i = 0; i < 3; ++i)
            slots.push_back(Make("Slot" + std::to_string(i), {0, 0, 0}, rig->transform())->transform());
        auto* flash = Add<UIAlpha>(Make("Flash"), [](UIAlpha& a) { a.SetDuration(0.25f); });
        return Add<ArtBoard>(go, [&](ArtBoard& b) {
            b._ID = id;
            b._achievementID = Achievement::ACH_LEVEL_2_ART;
            b._myCamera = rig->transform();
            b._graphics = graphics->transform();
            b._collider = zone;
            b._completedPieces = slots;
            b._completeEffect = flash;
            b._progress = Add<engine::Text>(Make("Count"));
        });
    }
    bool Unlocked() const {
        return AchievementsManager::Instance()->IsUnlocked(Achievement::ACH_LEVEL_2_ART);
    }

    TempFolder folder;
    engine::KeyValueStore store;
    std::shared_ptr<LevelProgress> progress;
    engine::Transform* camera = nullptr;
    engine::GameObject* player = nullptr;
};

TEST_F(ArtTest, ACollectedPieceIsSavedAtOnceCountedAndFliesIntoTheFrame) {
    ArtBoard* board = MakeBoard(1);
    // The board destroys itself at the end of the display. A Ref then reads as null, whereas the
    // raw pointer must not be used any more.
    engine::Ref<ArtBoard> ref(board);
    engine::Ref<engine::Transform> rig(board->_myCamera.Get());
    h.RunFrames(2);
    board->OnTriggerEnter(player->GetComponent<engine::Collider>());
    EXPECT_TRUE(progress->IsArtCollected(1));
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / RecordStorage::FileName)) << "saved at once";
    EXPECT_EQ(board->_progress->text, "1/3");
    EXPECT_FALSE(Unlocked());
    EXPECT_EQ(CountSound("pickArtPiece"), 1);
    EXPECT_EQ(board->_myCamera->parent(), camera) << "the frame is shown before the camera";
    EXPECT_TRUE(board->_myCamera->gameObject()->activeSelf());
    EXPECT_FALSE(board->_graphics->gameObject()->activeSelf());
    engine::Transform* slot = board->_completedPieces[1].Get();
    // Checked before another frame runs, so the flight has not yet moved the slot from the spot
    // and size of the piece.
    ExpectNear(slot->position(), {0, 0.5f, 5}, "the slot starts where the piece lay");
    ExpectNear(slot->lossyScale(), {0.5f, 0.5f, 0.5f}, "at its size");
    EXPECT_FALSE(board->_completedPieces[0]->gameObject()->activeSelf()) << "pieces not found stay hidden";

    h.RunSeconds(1.75);
    ExpectNear(slot->localPosition(), {0, 0, 0}, "in its place in the frame");
    EXPECT_EQ(CountSound("artPieceFit"), 1);
    EXPECT_EQ(CountSound("completeArtPieces"), 0) << "the set is not complete";
    EXPECT_FALSE(board->_completeEffect->IsPlaying());
    // Together with the wait above this makes 5.25 s since the touch, by which the display must be
    // over.
    h.RunSeconds(3.5);
    EXPECT_EQ(ref.Get(), nullptr) << "the display ends and takes the board, the piece and the frame along";
    EXPECT_EQ(rig.Get(), nullptr);
}

TEST_F(ArtTest, TheLastPieceUnlocksTheAchievementAndFlashesTheFrame) {
    // Two of the three pieces are already found, so collecting piece 1 completes the set.
    progress->artPieces = std::vector<bool>{true, false, true};
    ArtBoard* board = MakeBoard(1);
    engine::Ref<ArtBoard> ref(board);
    h.RunFrames(2);
    board->OnTriggerEnter(player->GetComponent<engine::Collider>());
    EXPECT_EQ(board->_progress->text, "3/3");
    EXPECT_TRUE(Unlocked());
    // The achievement comes with the touch, but the sound and the flash wait for the piece to
    // arrive: not yet after 1.375 s, there by 1.625 s.
    h.RunSeconds(1.375);
    EXPECT_EQ(CountSound("completeArtPieces"), 0);
    h.RunSeconds(0.25);
    EXPECT_EQ(CountSound("completeArtPieces"), 1);
    EXPECT_TRUE(board->_completeEffect->IsPlaying());
    h.RunSeconds(4);
    EXPECT_EQ(ref.Get(), nullptr) << "the display removes the board at its end";
}

TEST_F(ArtTest, APieceFoundOnAnEarlierVisitIsHiddenOneFrameAfterTheStart) {
    progress->artPieces = std::vector<bool>{false, true, false};
    ArtBoard* found = MakeBoard(1);
    // Piece 2 is not marked as found. Its board shows that the hiding follows the piece's own flag
    // and does not strike all boards.
    ArtBoard* other = MakeBoard(2);
    h.RunFrames(1);
    EXPECT_TRUE(found->_graphics->gameObject()->activeSelf()) << "not in the start frame";
    h.RunFrames(1);
    EXPECT_FALSE(found->_graphics->gameObject()->activeSelf());
    EXPECT_FALSE(found->_collider->enabled());
    EXPECT_TRUE(other->_graphics->gameObject()->activeSelf());
    EXPECT_TRUE(other->_collider->enabled());
}

} // namespace
