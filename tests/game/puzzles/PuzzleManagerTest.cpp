/*
 * Checks how puzzle results travel between puzzles and the saved level record. Saving goes from a
 * puzzle through PuzzleManager into the GameSettings that MakeSettings provides, filed under a
 * tier key, a slot and, for perfect solves, a perfect key. Restoring goes the other way: slots are
 * matched to a tower's puzzles by position, and each restored puzzle reports to its tower.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/puzzles/PuzzleManager.h"
#include "game/world/Tarnel.h"
#include "tests/game/foundation/FoundationFixture.h"
#include "tests/game/puzzles/PuzzleFixture.h"

namespace {

// Passing std::nullopt gives a record that exists but holds no grid, which differs from an empty
// slot.
PuzzleProgress Record(std::optional<std::vector<int>> grid) {
    PuzzleProgress p;
    p.matrix = std::move(grid);
    return p;
}

} // namespace

class PuzzleManagerTest : public StoreTest {
protected:
    TestPuzzle* MakePuzzle(const std::string& name) { return Make(name)->AddComponent<TestPuzzle>(); }
    // A tower holding these puzzles as its tier 1.
    Tarnel* MakeTower(const std::vector<TestPuzzle*>& tier) {
        auto* tower = Make("Tower")->AddComponent<Tarnel>();
        for (TestPuzzle* p : tier) {
            tower->tier1Puzzles.emplace_back(p);
            // The tower is told tier index 0, while SetTarnelTierPuzzles takes the tier number 1
            // for the same tier.
            p->SetTarnelData(tower, 0);
        }
        return tower;
    }
};

TEST_F(PuzzleManagerTest, SavingStoresTheGridAsACopyAndThePerfectKey) {
    GameSettings* settings = MakeSettings();
    TestPuzzle* lines = MakePuzzle("Lines");
    lines->grid = std::vector<int>{1, 1, -1, 2};
    PuzzleManager::SavePuzzle(lines, "level_1", 1, 2, 3, true);
    // Changing the puzzle's grid after the save shows that the record does not share it: the
    // stored first cell must stay 1, not become 7.
    lines->grid->at(0) = 7;

    auto record = settings->GetLevelProgress("level_1");
    // Arguments 1, 2, 3 become the tier key "p1t2" and slot 3; the perfect key joins them as
    // "p1t2i3".
    EXPECT_EQ(record->tierPuzzles->at("p1t2")[3]->matrix, (std::vector<int>{1, 1, -1, 2}));
    EXPECT_EQ(record->perfectPuzzles, std::vector<std::string>{"p1t2i3"});
    EXPECT_NE(StoredRecord().find("p1t2i3"), std::string::npos) << "the whole record is written";
}

TEST_F(PuzzleManagerTest, AKindWithoutAGridStillSavesItsRecordAndPerfectKey) {
    GameSettings* settings = MakeSettings();
    PuzzleManager::SavePuzzle(MakePuzzle("Wheels"), "level_2", 1, 1, 0, true);
    PuzzleManager::SavePuzzle(MakePuzzle("Stones"), "level_2", 1, 1, 1, false);
    const auto& slots = settings->GetLevelProgress("level_2")->tierPuzzles->at("p1t1");
    ASSERT_TRUE(slots[0] && slots[1]);
    EXPECT_FALSE(slots[0]->matrix);
    EXPECT_EQ(settings->GetLevelProgress("level_2")->perfectPuzzles, std::vector<std::string>{"p1t1i0"});
}

TEST_F(PuzzleManagerTest, ATierRestoresTheSlotsThatHoldAGridAndCountsThem) {
    std::vector<TestPuzzle*> tier{MakePuzzle("A"), MakePuzzle("B"), MakePuzzle("C"), MakePuzzle("D")};
    Tarnel* tower = MakeTower(tier);
    LevelProgress::TierSlots slots{Record(std::vector<int>{1, 2}), std::nullopt, Record(std::vector<int>{3}),
                                   Record(std::nullopt)};
    EXPECT_EQ(PuzzleManager::SetTarnelTierPuzzles(tower, 1, slots), 2);
    EXPECT_EQ(tier[0]->grid, (std::vector<int>{1, 2}));
    EXPECT_EQ(tier[2]->grid, (std::vector<int>{3}));
    EXPECT_TRUE(tier[1]->calls.empty());
    EXPECT_TRUE(tier[3]->calls.empty()) << "a record without a grid is neither restored nor counted";
    EXPECT_EQ(tower->GetTierProgress(0), 2) << "each restored puzzle tells its tower";
}

TEST_F(PuzzleManagerTest, ASlotTheTierDoesNotHaveIsSkippedWithAWarning) {
    std::vector<TestPuzzle*> tier{MakePuzzle("A"), MakePuzzle("B")};
    Tarnel* tower = MakeTower(tier);
    // Slots 2 and 3 hold grids, but the tier has puzzles only at 0 and 1. Slot 1 is empty, so the
    // count is 1.
    LevelProgress::TierSlots slots{Record(std::vector<int>{1}), std::nullopt, Record(std::vector<int>{2}),
                                   Record(std::vector<int>{3})};
    engine::LogCapture log;
    EXPECT_EQ(PuzzleManager::SetTarnelTierPuzzles(tower, 1, slots), 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no puzzle 2"));
    // A tier number the tower does not know restores nothing.
    EXPECT_EQ(PuzzleManager::SetTarnelTierPuzzles(tower, 4, slots), 0);
    // A null puzzle must be tolerated; the test passes by returning from this call.
    PuzzleManager::SetPuzzleCompleted(nullptr, {1});
}
