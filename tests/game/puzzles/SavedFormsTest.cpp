/*
 * Checks that solved puzzles survive being written to the save text and read back. A puzzle is
 * played to its end, its grid or code goes through the JSON record, and a second instance built
 * from the same scene text is restored from what was read. Slide, connect and lock puzzles each
 * have a builder for their scene text. A layout that does not fit the scene and the loading of the
 * sample prefabs are covered as well.
 */
#include "tests/game/puzzles/TileFixture.h"

#include "engine/core/GameObject.h"
#include "game/foundation/GameSettings.h"
#include "game/foundation/SaveDataJson.h"
#include "game/puzzles/PuzzleConnect.h"
#include "game/puzzles/PuzzleManager.h"
#include "game/puzzles/PuzzleSlide.h"
#include "game/puzzles/PuzzleSlots.h"

namespace {

// One solved puzzle's saved form through the stored record's text and back, as a chapter stores
// and reads it: a tower record under "p1t1" and a named milestone.
struct Stored {
    std::vector<int> tierRecord;
    std::vector<int> milestone;
};

// Builds a level with one tier slot and one milestone, writes it as JSON and reads it over fresh
// default data. Both matrices are dereferenced at the end, so tierGrid must hold a value; an empty
// code is fine, since it is still stored as a present, empty list.
Stored ThroughTheRecord(const std::optional<std::vector<int>>& tierGrid, const std::vector<int>& code) {
    SaveData data = GameSettings::NewSaveData();
    auto level = std::make_shared<LevelProgress>();
    level->name = "level1";
    level->tierPuzzles =
        std::map<std::string, LevelProgress::TierSlots>{{"p1t1", {PuzzleProgress{tierGrid}}}};
    level->levelPuzzles =
        std::map<std::string, std::optional<PuzzleProgress>>{{"door_code", PuzzleProgress{code}}};
    data.levelsProgress = std::vector<std::shared_ptr<LevelProgress>>{level};
    const auto read = ReadSaveDataJson(WriteSaveDataJson(data), GameSettings::NewSaveData());
    EXPECT_TRUE(read.data && read.fieldErrors.empty());
    const auto& back = *read.data->levelsProgress->front();
    return {*back.tierPuzzles->at("p1t1")[0]->matrix, *back.levelPuzzles->at("door_code")->matrix};
}

// A 3 x 3 board starting in the top left corner with the centre blocked, which leaves a ring of
// eight cells to cover.
std::string Slide(const std::string& name) {
    return R"({"id": ")" + name + R"(", "name": ")" + name +
           R"(", "components": [{"type": "PuzzleSlide", "gridWidth": 3,
        "gridMatrix": [1, 0, 0, 0, -1, 0, 0, 0, 0], "startPoint": {"index": 1, "gridPosition": 0}}]})";
}

// The top row holds points 1, 2, 1 and the centre holds 3. Swapping the first two points puts both
// 1s side by side, which solves the board.
std::string Connect(const std::string& name) {
    return R"({"id": ")" + name + R"(", "name": ")" + name + R"(", "components": [{"type": "PuzzleConnect",
        "_gridWidth": 3, "_gridMatrix": [1, 2, 1, 0, 3, 0, 0, 0, 0], "_points": [{"index": 1, "gridPosition": 0},
        {"index": 2, "gridPosition": 1}, {"index": 1, "gridPosition": 2}, {"index": 3, "gridPosition": 4}]}]})";
}

// Builds a lock with four wheels as separate child objects. Each slot refers to its wheel by id,
// so the ids in both loops must agree: "Door" yields "Doorw0" to "Doorw3".
std::string Lock(const std::string& name) {
    std::string wheels;
    for (int i = 0; i < 4; ++i)
        wheels += std::string(i ? ", " : "") + R"({"myTransform": {"ref": ")" + name + "w" +
                  std::to_string(i) + R"(/Transform"}})";
    std::string objects = R"({"id": ")" + name + R"(", "name": ")" + name +
                          R"(", "components": [{"type": "PuzzleSlots", "slots": [)" + wheels + "]}]}";
    for (int i = 0; i < 4; ++i)
        objects += R"(, {"id": ")" + name + "w" + std::to_string(i) + R"(", "name": ")" + name + "W" +
                   std::to_string(i) + R"(", "parent": ")" + name + R"("})";
    return objects;
}

class SavedFormsTest : public TileTest {
protected:
    template <class T> T* Get(const std::string& name) { return Object(name)->GetComponent<T>(); }
};

TEST_F(SavedFormsTest, ASolvedSlideAndItsLockComeBackSolved) {
    Load<PuzzleSlide>(Slide("Played") + "," + Slide("Restored") + "," + Lock("Door") + "," +
                      Lock("DoorAgain"));
    auto* played = Get<PuzzleSlide>("Played");
    played->isActive = true;
    // Each slide runs on to the edge: from cell 0 to 2, to 8, to 6 and back up to 3. Together they
    // cover the ring, and the 0.2 seconds let one slide finish before the next is requested.
    for (Direction d : {Direction::right, Direction::down, Direction::left, Direction::up}) {
        played->RequestSlide(d);
        harness.RunSeconds(0.2);
    }
    ASSERT_TRUE(played->IsCompleted());
    auto* door = Get<PuzzleSlots>("Door");
    door->InitCode();

    const Stored stored = ThroughTheRecord(played->GetGridMatrix(), door->GetCode());
    // Covered cells are stored as 1 and the blocked centre stays -1.
    EXPECT_EQ(stored.tierRecord, (std::vector<int>{1, 1, 1, 1, -1, 1, 1, 1, 1}));

    auto* restored = Get<PuzzleSlide>("Restored");
    PuzzleManager::SetPuzzleCompleted(restored, stored.tierRecord);
    EXPECT_TRUE(restored->IsCompleted());
    EXPECT_EQ(restored->gridMatrix, stored.tierRecord);
    // Nine cells less the blocked one; the path is rebuilt although the record holds no drawing
    // order.
    EXPECT_EQ(restored->ActivePath().size(), 8u);

    auto* again = Get<PuzzleSlots>("DoorAgain");
    // DoorAgain never draws a code of its own, so the one it shows must come from the milestone.
    again->SetCode(stored.milestone);
    again->SetCompleted();
    EXPECT_EQ(again->code, door->code);
    EXPECT_EQ(again->GetCodeString(), door->code);
    EXPECT_TRUE(again->IsCompleted());
}

TEST_F(SavedFormsTest, ASwappedLayoutComesBackAsSavedAndADamagedOneKeepsTheScene) {
    Load<PuzzleConnect>(Connect("Played") + "," + Connect("Restored") + "," + Connect("Damaged"));
    auto* played = Get<PuzzleConnect>("Played");
    played->isActive = true;
    // With the gamepad, cross takes hold of the selected point and right swaps it with its
    // neighbour, turning 1, 2, 1 into 2, 1, 1.
    played->HandleInputChanged(InputTypes::Gamepad);
    played->HandleCrossPressed();
    played->HandleRightPressed();
    harness.RunSeconds(0.6);
    ASSERT_TRUE(played->IsCompleted());

    // Only the tier record matters here, so the milestone is an empty code.
    const Stored stored = ThroughTheRecord(played->GetGridMatrix(), {});
    auto* restored = Get<PuzzleConnect>("Restored");
    PuzzleManager::SetPuzzleCompleted(restored, stored.tierRecord);
    EXPECT_TRUE(restored->IsCompleted());
    EXPECT_EQ(restored->_gridMatrix, (std::vector<int>{2, 1, 1, 0, 3, 0, 0, 0, 0}));

    // A record from an older layout: a point where the scene has none.
    auto* damaged = Get<PuzzleConnect>("Damaged");
    // The 3 stands on cell 3, but the scene has its point on cell 4. The puzzle still counts as
    // completed, keeps the scene's own layout and logs the mismatch.
    PuzzleManager::SetPuzzleCompleted(damaged, {1, 2, 1, 3, 0, 0, 0, 0, 0});
    EXPECT_TRUE(damaged->IsCompleted());
    EXPECT_EQ(damaged->_gridMatrix, (std::vector<int>{1, 2, 1, 0, 3, 0, 0, 0, 0}));
    EXPECT_TRUE(harness.log().Contains("saved layout does not fit"));
}

TEST_F(SavedFormsTest, TheSamplePrefabsLoadAsPuzzles) {
    harness.LoadSceneJson(R"({"objects": [
        {"id": "a", "prefab": "prefabs/puzzles/SlideCorner4.json"}, {"id": "b", "prefab": "prefabs/puzzles/SlideWalls5.json"},
        {"id": "c", "prefab": "prefabs/puzzles/ConnectThree4.json"}, {"id": "d", "prefab": "prefabs/puzzles/ConnectCross5.json"},
        {"id": "e", "prefab": "prefabs/puzzles/ButtonsDiagonal4.json"}, {"id": "f", "prefab": "prefabs/puzzles/ButtonsLaserCross3.json"},
        {"id": "g", "prefab": "prefabs/puzzles/SlotsCode3725.json"}, {"id": "h", "prefab": "prefabs/puzzles/SlotsCode8164.json"}]})");
    // Each content error becomes its own failure, so one run names them all.
    for (const auto& e : harness.ContentErrors())
        ADD_FAILURE() << e;
    EXPECT_EQ(harness.engine().FindObjectsOfType<PuzzleSlide>(true).size(), 2u);
    EXPECT_EQ(harness.engine().FindObjectsOfType<PuzzleConnect>(true).size(), 2u);
    EXPECT_EQ(harness.engine().FindObjectsOfType<PuzzleSlots>(true).size(), 2u);
    EXPECT_FALSE(harness.log().Contains(engine::LogLevel::Error, "Puzzle"));
}

} // namespace
