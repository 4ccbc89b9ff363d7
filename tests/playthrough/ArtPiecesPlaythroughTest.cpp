// The art pieces of chapters 1, 2 and 6 found as a player finds them: the bot walks to each over the open
// floor, the record keeps it at once, and the last of a chapter earns the chapter's art achievement.
#include "engine/core/GameObject.h"
#include "game/foundation/AchievementsManager.h"
#include "game/world/ArtBoard.h"
#include "tests/playthrough/BotPlaythrough.h"

namespace {

class ArtPieces : public BotPlaythrough {
protected:
    ArtBoard* Board(int id) {
        for (ArtBoard* board : h->engine().FindObjectsOfType<ArtBoard>())
            if (board->_ID == id) return board;
        return nullptr;
    }
    // Walks through the floor points to art piece id and on into it, until the record holds it and its
    // display is over.
    void Collect(const std::string& levelId, int id, const std::vector<engine::Vector3>& via) {
        WaitIdle();
        ArtBoard* board = Board(id);
        ASSERT_NE(board, nullptr) << "no art piece " << id;
        const engine::Ref<ArtBoard> alive(board);
        const std::string name = "art piece " + std::to_string(id);
        auto kept = [&] {
            const LevelProgress p = StoredLevel(levelId);
            return p.artPieces && id < static_cast<int>(p.artPieces->size()) &&
                   (*p.artPieces)[static_cast<size_t>(id)];
        };
        for (const engine::Vector3& point : via)
            ASSERT_TRUE(bot->WalkTo(Waypoint{"", {}, point, 0.6f}, nullptr, "towards " + name));
        ASSERT_TRUE(
            bot->WalkTo(Waypoint{"", {}, board->transform()->position(), 0.3f}, kept, "into " + name));
        ASSERT_TRUE(RunUntil([&] { return !alive; }, 8)) << name << ": its display does not end";
    }
    static bool Earned(Achievement achievement) {
        const AchievementsManager* achievements = AchievementsManager::Instance();
        return achievements && achievements->IsUnlocked(achievement);
    }
};

TEST_F(ArtPieces, ChapterOnesThreePiecesAreFoundByTheStartBesideTheTowerAndBeforeTheEndWall) {
    StoreReturningPlayer(1);
    BootInto("Chapter1");
    auto* buttons = h->engine().FindObjectOfType<PuzzleButtons>();
    ASSERT_NE(buttons, nullptr);

    Collect("level1", 0, {});
    EXPECT_FALSE(Earned(Achievement::ACH_LEVEL_1_ART)) << "not before the last piece";
    // The entry stones open the way to the other two.
    Enter(buttons);
    PressStones(buttons);
    ASSERT_TRUE(RunUntil([&] { return buttons->IsCompleted() && Idle(); }, 15)) << "the stones do not open";
    Collect("level1", 1, {{0, 0, -17}, {8, 0, -14}, {16, 0, 0}});
    Collect("level1", 2, {{16, 0, 19.3f}, {-16, 0, 19.3f}});
    EXPECT_TRUE(Earned(Achievement::ACH_LEVEL_1_ART));
    const LevelProgress p = StoredLevel("level1");
    ASSERT_TRUE(p.artPieces);
    EXPECT_EQ(*p.artPieces, (std::vector<bool>{true, true, true}));
}

TEST_F(ArtPieces, ChapterTwosThreePiecesAreFoundBeyondTheSideTowersAndBehindTheMainTower) {
    StoreReturningPlayer(2);
    BootInto("Chapter2");
    Collect("level2", 0, {{-6, 0, -26}, {-33, 0, -26}, {-33, 0, -4}});
    Collect("level2", 1, {});
    EXPECT_FALSE(Earned(Achievement::ACH_LEVEL_2_ART));
    Collect("level2", 2, {{31, 0, 12}, {-25, 0, 12}});
    EXPECT_TRUE(Earned(Achievement::ACH_LEVEL_2_ART));
}

TEST_F(ArtPieces, ChapterSixsThreePiecesAreFoundOnTheWestAndEastShoresAndBehindTheSixthTower) {
    StoreReturningPlayer(6);
    BootInto("Chapter6");
    // Round the arrival portal's south side, then out to each shore.
    Collect("level_8stones", 0, {{-4, 0, -40}});
    Collect("level_8stones", 1, {{-4, 0, -40}});
    EXPECT_FALSE(Earned(Achievement::ACH_LEVEL_6_ART));
    Collect("level_8stones", 2, {});
    EXPECT_TRUE(Earned(Achievement::ACH_LEVEL_6_ART));
}

} // namespace
