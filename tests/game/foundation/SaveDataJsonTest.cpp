/*
 * Fixes the JSON text of the save record, both as written and as read back. Writing is compared
 * with exact texts and with the dump of a tree built by the field codec, so field order, number
 * form and escapes all count. Reading starts from a fresh record passed by the caller: keys found
 * in the text replace its values, and missing or malformed ones leave them. The tests keep three
 * states apart for optional data, none, empty and filled, because mixing them up would change the
 * text on the next save.
 */
#include <gtest/gtest.h>

#include "game/foundation/SaveDataJson.h"

#include <limits>

namespace {

// The match is byte for byte, so adding, renaming or reordering a field of the record, or changing
// a default, means changing this text too. A whole float keeps its decimal part, as in 1.0.
const char* const kNewRecord =
    R"({"options":{"sound":true,"music":true,"isControlsSwitched":false,"sensitivity":0.45,)"
    R"("soundVolume":1.0,"musicVolume":0.75,"qualitySettings":0,"fpsSettings":30,"isCameraSmoothOff":false,)"
    R"("vsync":true},"currentLevel":0,"gameProgress":[],"levelsProgress":null,"loggedMoveJoystick":false,)"
    R"("loggedLookJoystick":false,"loggedTutorialPuzzleTap":false,"tutorialStep":0,"firstStart":true,)"
    R"("gdprAccepted":false,"analyticsOptedOut":false,"soundFix":false,"completedGame":false})";

// Compared as one piece inside the brackets of levelsProgress. Optional members appear as null,
// while perfectPuzzles is a plain list and so starts as [].
const char* const kNewLevel =
    R"({"name":"tutorial","initialized":true,"isCompleted":false,"isPlayed":false,"tarnelsTier":null,)"
    R"("tierPuzzles":null,"levelPuzzles":null,"perfectPuzzles":[],"triggerStates":null,"puzzleBoxesStates":null,)"
    R"("artPieces":null,"mistakes":0,"playerCheckpoint":-1,"lastTarnelInteraction":-1})";

TEST(SaveDataJson, NewRecordIsCompactInDeclarationOrderWithNulls) {
    EXPECT_EQ(WriteSaveDataJson(SaveData{}), kNewRecord);
}

// Each float is written in the shortest text that reads back as the same float.
TEST(SaveDataJson, FloatsAreWrittenShortestAndReadBackExactly) {
    struct Case {
        float value;
        const char* text;
    };
    // One third needs eight digits as a float; printed as a double it would show many more.
    // 16777216.0 keeps its ".0", and 1e-7 is written with a two-digit exponent.
    const Case cases[] = {
        {0.45f, "0.45"},   {0.1f, "0.1"},   {1.0f / 3.0f, "0.33333334"}, {16777216.0f, "16777216.0"},
        {-0.05f, "-0.05"}, {1e-7f, "1e-07"}};
    for (const Case& c : cases) {
        SaveData data;
        data.options.sensitivity = c.value;
        const std::string json = WriteSaveDataJson(data);
        // The comma after the number is part of the search, so "0.1" cannot match the start of a
        // longer number such as 0.10000000149.
        EXPECT_NE(json.find(std::string("\"sensitivity\":") + c.text + ","), std::string::npos) << json;
        auto read = ReadSaveDataJson(json, SaveData{});
        ASSERT_TRUE(read.data);
        // Exact equality on purpose: a comparison with tolerance would hide a lost last bit.
        EXPECT_EQ(read.data->options.sensitivity, c.value) << c.text << " reads back bit for bit";
    }
}

TEST(SaveDataJson, NewLevelRecordWritesEveryFieldAndNullForNone) {
    SaveData data;
    // The member is none by default. emplace makes it an empty list, which must exist before a
    // record can be added.
    data.levelsProgress.emplace();
    data.levelsProgress->push_back(std::make_shared<LevelProgress>("tutorial", true));
    std::string json = WriteSaveDataJson(data);
    EXPECT_NE(json.find(std::string("\"levelsProgress\":[") + kNewLevel + "]"), std::string::npos) << json;
}

// Builds a record that mixes the states the format must tell apart: slots that are none, slots
// with a grid and a slot without one, an empty list, and a null level. Each call makes new level
// objects, so one test's changes cannot reach another's.
SaveData FullRecord() {
    SaveData data;
    data.options.sensitivity = 0.8f;
    data.options.qualitySettings = 1;
    data.currentLevel = 3;
    data.gameProgress = {"tutorial", "level_1"};
    data.levelsProgress.emplace();
    auto level = std::make_shared<LevelProgress>("level_1", true);
    level->tierPuzzles.emplace();
    (*level->tierPuzzles)["p1t2"] = {std::nullopt, PuzzleProgress{std::vector<int>{1, 2, 3}}, std::nullopt,
                                     PuzzleProgress{std::nullopt}};
    level->levelPuzzles.emplace();
    (*level->levelPuzzles)["door_puzzle"] = PuzzleProgress{std::vector<int>{}};
    (*level->levelPuzzles)["milestone"] = std::nullopt;
    level->perfectPuzzles = {"p1t2i1"};
    level->triggerStates = std::vector<bool>{true, false};
    level->puzzleBoxesStates = std::vector<bool>{};
    level->artPieces = std::vector<bool>{false, true};
    level->tarnelsTier = std::map<int, int>{{1, 2}};
    level->mistakes = 4;
    level->lastTarnelInteraction = 2;
    data.levelsProgress->push_back(level);
    // A null entry keeps its place in the list when written and read, so the positions of other
    // entries do not shift.
    data.levelsProgress->push_back(nullptr);
    data.tutorialStep = 5;
    data.firstStart = false;
    data.completedGame = true;
    return data;
}

TEST(SaveDataJson, FullRecordRoundTripsToTheSameText) {
    std::string first = WriteSaveDataJson(FullRecord());
    SaveDataReadResult read = ReadSaveDataJson(first, SaveData{});
    ASSERT_TRUE(read.data);
    EXPECT_TRUE(read.fieldErrors.empty());
    // Writing what was read must give the first text again; a field lost or altered on reading
    // would show here.
    EXPECT_EQ(WriteSaveDataJson(*read.data), first);

    const LevelProgress& level = *(*read.data->levelsProgress)[0];
    // The temporary record lives until the end of this statement, so referring into it is valid
    // here.
    EXPECT_EQ(level, *(*FullRecord().levelsProgress)[0]);
    EXPECT_FALSE((*level.tierPuzzles).at("p1t2")[0].has_value()) << "an unsolved slot stays none";
    EXPECT_TRUE(level.puzzleBoxesStates.has_value() && level.puzzleBoxesStates->empty())
        << "an empty list stays an empty list, not none";
    EXPECT_EQ((*read.data->levelsProgress)[1], nullptr);
}

// The record is written as text without building its tree; the text has to be the tree's, byte for byte,
// also for texts that need escapes or are not UTF-8 and for floats of every size.
TEST(SaveDataJson, TextIsTheCompactDumpOfTheRecordsTree) {
    SaveData data = FullRecord();
    // Covers quotes and backslashes, control characters, multi-byte UTF-8 and bytes that are not
    // valid UTF-8, where the direct writer has to make the same choices as the tree's dump.
    data.gameProgress = {"plain",
                         "quote \" and \\ slash /",
                         "tab\tline\ncontrol\x01\x7f",
                         "caf\xc3\xa9 \xe2\x82\xac",
                         "broken \xff\xc3 end",
                         ""};
    data.currentLevel = -3;
    // A grid long enough to be written in several blocks, with numbers of every width and sign.
    std::vector<int> grid;
    // Multiples of 7 give values close to the lowest int, and the others alternate in sign. The
    // largest product, 299 * 299 * 299 * 79 = 2111741021, still fits an int; raising the bound
    // much would overflow.
    for (int i = 0; i < 300; ++i)
        grid.push_back(i % 7 == 0 ? std::numeric_limits<int>::min() + i : (i % 2 ? 1 : -1) * i * i * i * 79);
    grid.push_back(std::numeric_limits<int>::max());
    (*(*data.levelsProgress)[0]->tierPuzzles)["p3t3"] = {PuzzleProgress{grid}, std::nullopt};
    // Tripling 3.4e38 goes beyond the float range to infinity, so a value that is not finite is
    // compared as well. Each pass also adds one more level, so the text keeps growing.
    for (float f : {0.0f, -0.0f, 1.0f, 0.1f, 1e-7f, 3.4e38f, -2.5e-3f, 123456.78f}) {
        data.options.sensitivity = f;
        data.options.soundVolume = f * 3;
        auto level = std::make_shared<LevelProgress>("k\"ey\xc3\xa9");
        level->tarnelsTier.emplace();
        (*level->tarnelsTier)[-2] = 7;
        (*level->tarnelsTier)[10] = -1;
        level->levelPuzzles.emplace();
        (*level->levelPuzzles)["new\nline"] = std::nullopt;
        data.levelsProgress->push_back(level);
        engine::SaveContext ctx;
        // Indent -1 gives one line without spaces, false keeps non-ASCII characters unescaped, and
        // the replace handler substitutes invalid bytes where the default would throw.
        const std::string tree = engine::FieldCodec<SaveData>::Write(data, ctx).dump(
            -1, ' ', false, engine::Json::error_handler_t::replace);
        EXPECT_EQ(WriteSaveDataJson(data), tree) << f;
    }
}

// An empty map has to be written as {} and not null, and come back as a map that exists but holds
// nothing.
TEST(SaveDataJson, EmptyMapsStayEmptyMaps) {
    SaveData data;
    data.levelsProgress.emplace();
    auto level = std::make_shared<LevelProgress>("a");
    level->tierPuzzles.emplace();
    level->levelPuzzles.emplace();
    data.levelsProgress->push_back(level);
    std::string json = WriteSaveDataJson(data);
    EXPECT_NE(json.find(R"("tierPuzzles":{},"levelPuzzles":{})"), std::string::npos) << json;
    auto read = ReadSaveDataJson(json, SaveData{});
    ASSERT_TRUE(read.data);
    const LevelProgress& back = *(*read.data->levelsProgress)[0];
    ASSERT_TRUE(back.tierPuzzles && back.levelPuzzles);
    EXPECT_TRUE(back.tierPuzzles->empty());
    EXPECT_TRUE(back.levelPuzzles->empty());
}

TEST(SaveDataJson, UnknownKeysAreSkippedAndMissingKeysKeepTheFreshValues) {
    SaveData fresh;
    // Differs from the default of 0, so the 2 found later proves that missing keys are filled from
    // the record passed in and not from a newly built one.
    fresh.options.qualitySettings = 2;
    auto read =
        ReadSaveDataJson(R"({"currentLevel":4,"futureField":{"x":1},"options":{"music":false,"extra":3},)"
                         R"("levelsProgress":[{"name":"tutorial","newFlag":true}]})",
                         fresh);
    ASSERT_TRUE(read.data);
    EXPECT_TRUE(read.fieldErrors.empty());
    const SaveData& d = *read.data;
    EXPECT_EQ(d.currentLevel, 4);
    EXPECT_FALSE(d.options.music);
    EXPECT_TRUE(d.options.sound);
    EXPECT_FLOAT_EQ(d.options.sensitivity, 0.45f) << "a missing option takes the new-record value, not zero";
    EXPECT_FLOAT_EQ(d.options.musicVolume, 0.75f);
    EXPECT_EQ(d.options.fpsSettings, 30);
    EXPECT_EQ(d.options.qualitySettings, 2);
    EXPECT_TRUE(d.firstStart);
    // The fresh record holds no levels, so the missing fields here come from the defaults of a new
    // level record, such as -1 for the checkpoint.
    const LevelProgress& level = *(*d.levelsProgress)[0];
    EXPECT_EQ(level.playerCheckpoint, -1);
    EXPECT_EQ(level.lastTarnelInteraction, -1);
    EXPECT_FALSE(level.tierPuzzles.has_value());
}

// Text for a number and 1.5 for a whole number are both refused: fpsSettings stays 30 and is not
// cut to 1. A bad field does not stop the reading, so tutorialStep still arrives.
TEST(SaveDataJson, WrongFormsAreReportedByPathAndLeaveTheFreshValue) {
    auto read = ReadSaveDataJson(R"({"currentLevel":"three","tutorialStep":2,"options":{"fpsSettings":1.5}})",
                                 SaveData{});
    ASSERT_TRUE(read.data);
    EXPECT_EQ(read.data->currentLevel, 0);
    EXPECT_EQ(read.data->tutorialStep, 2);
    EXPECT_EQ(read.data->options.fpsSettings, 30);
    ASSERT_EQ(read.fieldErrors.size(), 2u);
    EXPECT_NE(read.fieldErrors[0].find("currentLevel"), std::string::npos);
    EXPECT_EQ(read.fieldErrors[0].find("three"), std::string::npos) << "no stored content in messages";
}

// Cut-off text, a top level that is not an object, and extra text after a complete object each
// give no data at all, not a partly filled record.
TEST(SaveDataJson, TextsThatAreNotARecordGiveNone) {
    for (const char* text : {"", "{\"currentLevel\":", "[1,2]", "null", "\"text\"", "{\"a\":1} trailing"})
        EXPECT_FALSE(ReadSaveDataJson(text, SaveData{}).data) << text;
}

// Other tests detect a save by comparing texts, which works only if the same record gives the same
// text each time.
TEST(SaveDataJson, TwoWritesOfOneRecordAreEqual) {
    SaveData data = FullRecord();
    EXPECT_EQ(WriteSaveDataJson(data), WriteSaveDataJson(data));
}

} // namespace
