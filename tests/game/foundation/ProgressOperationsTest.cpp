/*
 * Drives the settings object through the operations that change level progress, the current
 * chapter and the volume options, and checks both the record in memory and the text in the store.
 * Operations fall into two groups: those that save at once, and those that change only memory and
 * leave the stored text as it was. The fixture tells them apart by writing the live record again
 * and comparing it with the stored text. Level records are found by name, created on demand and
 * shared by handle, so a test can change one through a handle and see the settings object use it.
 * The volume rules run from a table of values.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Log.h"
#include "game/foundation/SaveDataJson.h"
#include "tests/game/foundation/FoundationFixture.h"

namespace {

class ProgressOperations : public StoreTest {
protected:
    ProgressOperations() { settings = MakeSettings(); }
    // Compares whole texts, so it holds only while nothing in memory differs from the last save.
    // Setting one field, such as mistakes = 5, makes it false until an operation saves again.
    bool Saved() const { return StoredRecord() == WriteSaveDataJson(settings->saveData); }
    GameSettings* settings = nullptr;
};

// A lookup that finds no record creates one, so the order of these first two calls matters: the
// first record made is the initialized one.
TEST_F(ProgressOperations, GetLevelProgressCreatesTheFirstRecordInitializedAndLaterOnesNot) {
    auto tutorial = settings->GetLevelProgress("tutorial");
    auto level1 = settings->GetLevelProgress("level_1");
    EXPECT_TRUE(tutorial->initialized);
    EXPECT_FALSE(level1->initialized);
    // Adds level_2 to level_9, eight records, which makes ten with the two above. The lookup of
    // "Tutorial" further down creates the eleventh.
    for (int i = 2; i < 10; ++i)
        settings->GetLevelProgress("level_" + std::to_string(i));
    // The handles are compared, not the contents, so this proves that growing the list leaves the
    // earlier record in place for its holders.
    EXPECT_EQ(settings->GetLevelProgress("tutorial"), tutorial)
        << "the same record, also after the list grew";
    EXPECT_EQ(settings->GetLevelProgress("level_1"), level1);
    EXPECT_NE(settings->GetLevelProgress("Tutorial"), tutorial) << "names compare case-sensitively";
    EXPECT_EQ(settings->saveData.levelsProgress->size(), 11u);
}

// Tier 1, 2 becomes the key "p1t2", and index 2 selects the third slot and the perfect key
// "p1t2i2". The second call replaces the grid {4, 5} with {6} but must not add that key again.
TEST_F(ProgressOperations, SaveTarnelPuzzleFillsOneSlotOfFourAndAddsThePerfectKeyOnce) {
    settings->SaveTarnelPuzzle("level_1", 1, 2, 2, std::vector<int>{4, 5}, true);
    EXPECT_TRUE(Saved());
    settings->SaveTarnelPuzzle("level_1", 1, 2, 2, std::vector<int>{6}, true);
    auto record = settings->GetLevelProgress("level_1");
    const auto& slots = record->tierPuzzles->at("p1t2");
    // The slots are indexed right after this, so a wrong size has to end the test here.
    ASSERT_EQ(slots.size(), 4u);
    EXPECT_FALSE(slots[0] || slots[1] || slots[3]);
    EXPECT_EQ(slots[2]->matrix, std::vector<int>{6});
    EXPECT_EQ(record->perfectPuzzles, std::vector<std::string>{"p1t2i2"});
    EXPECT_EQ(record->GetCompletedPuzzlesCount(), 1);
}

// The caller may go on changing its grid after saving. Setting live[0] to 9 must leave the stored
// 1 untouched.
TEST_F(ProgressOperations, SaveTarnelPuzzleStoresACopyOfTheGrid) {
    std::vector<int> live{1, 2, 3};
    settings->SaveTarnelPuzzle("level_1", 2, 1, 0, live, false);
    live[0] = 9;
    EXPECT_EQ(settings->GetLevelProgress("level_1")->tierPuzzles->at("p2t1")[0]->matrix,
              (std::vector<int>{1, 2, 3}));
}

// Valid indexes are 0 to 3, so -1 and 4 are the nearest wrong ones on either side. A refused call
// logs an error and leaves the stored text as it was.
TEST_F(ProgressOperations, SaveTarnelPuzzleRefusesAnIndexOutsideTheTier) {
    std::string before = StoredRecord();
    for (int index : {-1, 4, 100}) {
        // A new capture for each index keeps an error from an earlier pass from satisfying the
        // check of a later one.
        engine::LogCapture log;
        settings->SaveTarnelPuzzle("level_1", 1, 1, index, std::vector<int>{1}, true);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "SaveTarnelPuzzle")) << index;
    }
    EXPECT_EQ(StoredRecord(), before);
}

// A milestone is saved with no grid and still gets an entry. Saving door_puzzle twice keeps the
// last grid and one perfect key, so the count is 2: door_puzzle and bridge_up.
TEST_F(ProgressOperations, SaveLevelPuzzleTakesMilestonesWithoutDataAndAddsPerfectOnce) {
    settings->SaveLevelPuzzle("level_2", "door_puzzle", std::vector<int>{1}, true);
    settings->SaveLevelPuzzle("level_2", "door_puzzle", std::vector<int>{2}, true);
    settings->SaveLevelPuzzle("level_2", "bridge_up", std::nullopt, false);
    EXPECT_TRUE(Saved());
    auto record = settings->GetLevelProgress("level_2");
    EXPECT_EQ(record->levelPuzzles->at("door_puzzle")->matrix, std::vector<int>{2});
    // at() throws on a missing key, so this line also shows that the milestone was stored and only
    // its grid is none.
    EXPECT_FALSE(record->levelPuzzles->at("bridge_up")->matrix.has_value());
    EXPECT_EQ(record->perfectPuzzles, std::vector<std::string>{"door_puzzle"});
    EXPECT_EQ(record->GetCompletedPuzzlesCount(), 2) << "milestones count too";
}

// An index past the end lengthens the list, with false in the gap: {true} with index 3 becomes
// {true, false, false, true}. A list that is none is created first, and an index inside the list
// changes just that element.
TEST_F(ProgressOperations, SavePuzzleBoxStateGrowsTheList) {
    struct Case {
        std::optional<std::vector<bool>> before;
        int index;
        std::vector<bool> after;
    };
    const Case cases[] = {
        {std::vector<bool>{true}, 3, {true, false, false, true}},
        {std::vector<bool>{}, 0, {true}},
        {std::nullopt, 1, {false, true}},
        {std::vector<bool>{false, false}, 1, {false, true}},
    };
    for (const Case& c : cases) {
        // Written straight into the shared record, so each case starts from its own list and not
        // from the result of the case before.
        settings->GetLevelProgress("level_3")->puzzleBoxesStates = c.before;
        settings->SavePuzzleBoxState("level_3", c.index, true);
        EXPECT_EQ(*settings->GetLevelProgress("level_3")->puzzleBoxesStates, c.after) << c.index;
        EXPECT_TRUE(Saved());
    }
}

// The refusal has to come before any resizing, so the list keeps its single element.
TEST_F(ProgressOperations, SavePuzzleBoxStateRefusesANegativeIndex) {
    settings->GetLevelProgress("level_3")->puzzleBoxesStates = std::vector<bool>{true};
    engine::LogCapture log;
    settings->SavePuzzleBoxState("level_3", -1, true);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "negative"));
    EXPECT_EQ(*settings->GetLevelProgress("level_3")->puzzleBoxesStates, std::vector<bool>{true});
}

// The current level goes up by one for each completion and stops at 8: 0 gives 1, 7 gives 8, and 8
// stays 8. Completing the same level three times still leaves one entry in gameProgress.
TEST_F(ProgressOperations, CompleteLevelMarksTheRecordAddsItOnceAndStopsAtTheLastChapter) {
    struct Case {
        int currentBefore;
        int currentAfter;
    };
    for (Case c : {Case{0, 1}, Case{7, 8}, Case{8, 8}}) {
        settings->saveData.currentLevel = c.currentBefore;
        // Set again before each completion, so the false checked after the loop must come from
        // CompleteLevel.
        settings->GetLevelProgress("tutorial")->isPlayed = true;
        settings->CompleteLevel("tutorial");
        EXPECT_EQ(settings->saveData.currentLevel, c.currentAfter);
        EXPECT_TRUE(Saved());
    }
    auto record = settings->GetLevelProgress("tutorial");
    EXPECT_TRUE(record->isCompleted);
    EXPECT_FALSE(record->isPlayed);
    EXPECT_EQ(settings->saveData.gameProgress, std::vector<std::string>{"tutorial"});
    // currentLevel is 8 by now, so the 1 shows that this value does not come from that counter.
    EXPECT_EQ(settings->GetGameProgressLevelID(), 1);
}

TEST_F(ProgressOperations, InteractionAndSetLevelProgressSaveTheRecord) {
    settings->SaveTarnelInteraction("level_1", 3);
    EXPECT_EQ(settings->GetLevelProgress("level_1")->lastTarnelInteraction, 3);
    EXPECT_TRUE(Saved());
    // The handle points at the live record. Writing through it changes memory alone, and the store
    // catches up only when SetLevelProgress is called.
    auto record = settings->GetLevelProgress("level_1");
    record->mistakes = 5;
    EXPECT_FALSE(Saved());
    settings->SetLevelProgress(record, "level_1");
    EXPECT_TRUE(Saved());
}

// The first save gives the store a known text. The operations then run one after another on the
// same settings, so memory drifts away from that text and a save by a later one would show up in
// the final comparison.
TEST_F(ProgressOperations, OperationsThatDoNotSaveLeaveTheStoreAlone) {
    settings->SaveTarnelPuzzle("level_1", 1, 1, 0, std::vector<int>{1}, true);
    std::string stored = StoredRecord();
    const std::function<void()> operations[] = {
        [&] { settings->SoftResetLevel("level_1"); },
        [&] { settings->ResetProgress(); },
        [&] { settings->GetLevelPuzzlesPerfect("level_4"); },
        [&] { settings->GetLevelArtPiecesCollected("level_5"); },
        [&] { settings->GetLevelProgress("level_6"); },
        [&] { settings->OnSoundsButton(); },
        [&] { settings->OnMusicButton(); },
    };
    for (const auto& operation : operations)
        operation();
    EXPECT_EQ(StoredRecord(), stored);
}

// Two puzzles are completed before the reset, one in a tier and one of the level. The count of 1
// afterwards is the tier puzzle, since levelPuzzles goes back to none. Of the three flags set
// here, only isPlayed survives; perfect keys and art pieces stay too.
TEST_F(ProgressOperations, SoftResetKeepsTowerPuzzlesAndFlagsButForgetsTheRest) {
    settings->SaveTarnelPuzzle("level_1", 1, 1, 0, std::vector<int>{1}, true);
    settings->SaveLevelPuzzle("level_1", "door_puzzle", std::nullopt, false);
    auto record = settings->GetLevelProgress("level_1");
    record->initialized = record->isCompleted = record->isPlayed = true;
    record->mistakes = 3;
    record->playerCheckpoint = 2;
    record->lastTarnelInteraction = 4;
    record->artPieces = std::vector<bool>{true};
    settings->SoftResetLevel("level_1");
    EXPECT_FALSE(record->initialized);
    EXPECT_FALSE(record->isCompleted);
    EXPECT_TRUE(record->isPlayed);
    EXPECT_FALSE(record->levelPuzzles.has_value());
    EXPECT_EQ(record->mistakes, 0);
    EXPECT_EQ(record->playerCheckpoint, -1);
    EXPECT_EQ(record->lastTarnelInteraction, -1);
    EXPECT_EQ(record->GetCompletedPuzzlesCount(), 1);
    EXPECT_EQ(record->perfectPuzzles.size(), 1u);
    EXPECT_EQ(record->GetCollectedArtPiecesCount(), 1);
    // Unlike GetLevelProgress, a soft reset of a name without a record does nothing, so the list
    // must keep its size.
    size_t count = settings->saveData.levelsProgress->size();
    settings->SoftResetLevel("unknown");
    EXPECT_EQ(settings->saveData.levelsProgress->size(), count) << "no record is made";
}

TEST_F(ProgressOperations, ResetProgressStartsOverAtTheTutorialAndKeepsTheSettings) {
    // A reference and not a copy: the checks after the reset read the live record, so
    // ResetProgress has to change it in place.
    SaveData& d = settings->saveData;
    d.currentLevel = 5;
    d.tutorialStep = 7;
    d.gameProgress = {"tutorial", "level_1"};
    d.completedGame = true;
    d.gdprAccepted = true;
    d.firstStart = false;
    d.options.sensitivity = 0.9f;
    auto old = settings->GetLevelProgress("level_1");
    settings->ResetProgress();
    EXPECT_EQ(d.currentLevel, 0);
    EXPECT_EQ(d.tutorialStep, 0);
    EXPECT_TRUE(d.gameProgress.empty());
    EXPECT_FALSE(d.completedGame);
    ASSERT_EQ(d.levelsProgress->size(), 1u);
    EXPECT_EQ((*d.levelsProgress)[0]->name, "tutorial");
    EXPECT_TRUE((*d.levelsProgress)[0]->initialized);
    EXPECT_TRUE(d.gdprAccepted);
    EXPECT_FALSE(d.firstStart);
    EXPECT_FLOAT_EQ(d.options.sensitivity, 0.9f);
    old->mistakes = 1; // a handle from before the reset stays usable
}

// Asking for a count creates the missing record, hence two records after two questions. Lists that
// are none count as 0, and an art index outside the list, such as 3 or -1 for three pieces, reads
// as not collected.
TEST_F(ProgressOperations, CountsCreateMissingRecordsAndReadNoneAsZero) {
    EXPECT_EQ(settings->GetLevelPuzzlesPerfect("level_4"), 0);
    EXPECT_EQ(settings->GetLevelArtPiecesCollected("level_5"), 0);
    EXPECT_EQ(settings->saveData.levelsProgress->size(), 2u);
    auto record = settings->GetLevelProgress("level_5");
    EXPECT_EQ(record->GetCompletedPuzzlesCount(), 0);
    EXPECT_FALSE(record->IsArtCollected(0));
    record->artPieces = std::vector<bool>{true, false, true};
    EXPECT_EQ(settings->GetLevelArtPiecesCollected("level_5"), 2);
    EXPECT_TRUE(record->IsArtCollected(2));
    EXPECT_FALSE(record->IsArtCollected(3));
    EXPECT_FALSE(record->IsArtCollected(-1));
}

// Piece 2 on a missing list creates three elements with only the last set. Piece 0 then fits
// without growth and makes the count 2. A negative id logs an error and leaves the size at 3.
TEST(LevelProgressArt, CollectArtPieceGrowsAShortOrMissingListAndRefusesNegativeIds) {
    LevelProgress record("level_1");
    record.CollectArtPiece(2);
    EXPECT_EQ(*record.artPieces, (std::vector<bool>{false, false, true}));
    record.CollectArtPiece(0);
    EXPECT_EQ(record.GetCollectedArtPiecesCount(), 2);
    engine::LogCapture log;
    record.CollectArtPiece(-1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "CollectArtPiece"));
    EXPECT_EQ(record.artPieces->size(), 3u);
}

// One row of the volume table: the value in the options before the button call, then the value,
// the flag and the notified volume expected after it.
struct VolumeCase {
    float stored;
    float after;
    bool on;
    float notified;
};

// Combines the settings fixture with the table parameter, so each row runs on a newly built
// fixture.
class VolumeRules : public ProgressOperations, public ::testing::WithParamInterface<VolumeCase> {};

// Comparing the whole lists also checks that each button notifies exactly once. Both volumes
// follow the same rules, so one row serves for the two.
TEST_P(VolumeRules, SoundAndMusicNormaliseSetTheFlagAndNotifyAClampedVolume) {
    const VolumeCase& c = GetParam();
    std::vector<float> sound, music;
    settings->OnSoundChanged.Add([&](float v) { sound.push_back(v); });
    settings->OnMusicChanged.Add([&](float v) { music.push_back(v); });
    settings->saveData.options.soundVolume = c.stored;
    settings->saveData.options.musicVolume = c.stored;
    settings->OnSoundsButton();
    settings->OnMusicButton();
    const Options& o = settings->saveData.options;
    EXPECT_FLOAT_EQ(o.soundVolume, c.after);
    EXPECT_FLOAT_EQ(o.musicVolume, c.after);
    EXPECT_EQ(o.sound, c.on);
    EXPECT_EQ(o.music, c.on);
    EXPECT_EQ(sound, std::vector<float>{c.notified});
    EXPECT_EQ(music, std::vector<float>{c.notified});
}

// Negative values come out as (v + 80) / 80 with a floor of 0: -40 gives 0.5, while -80 and -120
// both give 0. Values from 0 up are stored unchanged, so 1.3 stays 1.3 in the options and only the
// notified volume is cut to 1. The flag is on when the result is above 0.
INSTANTIATE_TEST_SUITE_P(Table, VolumeRules,
                         ::testing::Values(VolumeCase{-40, 0.5f, true, 0.5f}, VolumeCase{0, 0, false, 0},
                                           VolumeCase{1.3f, 1.3f, true, 1}, VolumeCase{-80, 0, false, 0},
                                           VolumeCase{-120, 0, false, 0},
                                           VolumeCase{0.6f, 0.6f, true, 0.6f}));

// With nobody subscribed, the notification must be harmless and the options still updated: -20
// becomes 60 / 80 = 0.75.
TEST_F(ProgressOperations, VolumeButtonsWithoutSubscribersOnlyChangeTheOptions) {
    settings->saveData.options.soundVolume = -20;
    settings->OnSoundsButton();
    EXPECT_FLOAT_EQ(settings->saveData.options.soundVolume, 0.75f);
    EXPECT_TRUE(settings->saveData.options.sound);
}

// Tier puzzles are stored and looked up under this text, so a change in its form would leave
// records saved earlier under keys that no longer match.
TEST(TierKey, IsDecimalWithoutLeadingZeros) {
    EXPECT_EQ(GameSettings::TierKey(1, 2), "p1t2");
    EXPECT_EQ(GameSettings::TierKey(12, 3), "p12t3");
}

} // namespace
