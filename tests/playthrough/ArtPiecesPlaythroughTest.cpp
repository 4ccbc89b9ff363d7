// The art pieces of chapters 1, 2 and 6 found as a player finds them: the bot walks to each over the open
// floor, the record keeps it at once, and the last of a chapter earns the chapter's art achievement.
#include "tests/playthrough/BotPlaythrough.h"

namespace {

class ArtPieces : public BotPlaythrough {};

TEST_F(ArtPieces, ChapterOnesThreePiecesAreFoundByTheStartBesideTheTowerAndBeforeTheEndWall) {
    StoreReturningPlayer(1);
    BootInto("Chapter1");
    auto* buttons = h->engine().FindObjectOfType<PuzzleButtons>();
    ASSERT_NE(buttons, nullptr);

    CollectArt("level1", 0, {});
    EXPECT_FALSE(Earned(Achievement::ACH_LEVEL_1_ART)) << "not before the last piece";
    // The entry stones open the way to the other two.
    Enter(buttons);
    PressStones(buttons);
    ASSERT_TRUE(RunUntil([&] { return buttons->IsCompleted() && Idle(); }, 15)) << "the stones do not open";
    CollectArt("level1", 1, {{0, 0, -17}, {8, 0, -14}, {16, 0, 0}});
    CollectArt("level1", 2, {{16, 0, 19.3f}, {-16, 0, 19.3f}});
    EXPECT_TRUE(Earned(Achievement::ACH_LEVEL_1_ART));
    const LevelProgress p = StoredLevel("level1");
    ASSERT_TRUE(p.artPieces);
    EXPECT_EQ(*p.artPieces, (std::vector<bool>{true, true, true}));
}

TEST_F(ArtPieces, ChapterTwosThreePiecesAreFoundBeyondTheSideTowersAndBehindTheMainTower) {
    StoreReturningPlayer(2);
    BootInto("Chapter2");
    CollectArt("level2", 0, {{-6, 0, -26}, {-33, 0, -26}, {-33, 0, -4}});
    CollectArt("level2", 1, {});
    EXPECT_FALSE(Earned(Achievement::ACH_LEVEL_2_ART));
    CollectArt("level2", 2, {{31, 0, 12}, {-25, 0, 12}});
    EXPECT_TRUE(Earned(Achievement::ACH_LEVEL_2_ART));
}

TEST_F(ArtPieces, ChapterSixsThreePiecesAreFoundOnTheWestAndEastShoresAndBehindTheSixthTower) {
    StoreReturningPlayer(6);
    BootInto("Chapter6");
    // Round the arrival portal's south side, then out to each shore.
    CollectArt("level_8stones", 0, {{-4, 0, -40}});
    CollectArt("level_8stones", 1, {{-4, 0, -40}});
    EXPECT_FALSE(Earned(Achievement::ACH_LEVEL_6_ART));
    CollectArt("level_8stones", 2, {});
    EXPECT_TRUE(Earned(Achievement::ACH_LEVEL_6_ART));
}

} // namespace
