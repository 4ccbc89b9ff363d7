/*
 * Checks the sound banks in sounds/banks.json against the field lists below and against the
 * shipped clips. SetUp parses the JSON once for each test, and Items flattens both banks into one
 * list, which most of the tests walk. They cover field order, looping and volume, which fields may
 * share a clip, and whether the clips decode to something audible. The last one also goes the
 * other way, from the files in the folder back to the banks.
 */
#include "engine/audio/AudioClip.h"

#include "engine/core/Assets.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

using namespace engine;
using nlohmann::json;

namespace {

// The banks' fields in declaration order; the sound manager reads them by these names.
const std::vector<std::string> GameFields = {"tutorial",
                                             "maze",
                                             "gorge",
                                             "gorge2",
                                             "stonehenge",
                                             "stones8",
                                             "stones8_2",
                                             "focus",
                                             "planetarium_intro",
                                             "planetarium_level",
                                             "planetarium_tower",
                                             "planetarium_end",
                                             "lvl_01_whiteGate",
                                             "lvl_03_middle",
                                             "planetarium_sky",
                                             "buttonTap",
                                             "pauseTap",
                                             "puzzleCompleteBad",
                                             "puzzleCompleteSuccess",
                                             "puzzleEnter",
                                             "puzzleExit",
                                             "puzzleSlotClick",
                                             "puzzleLineComplete",
                                             "puzzleBoxOpen",
                                             "puzzleBoxOrnament",
                                             "tarnelRotate",
                                             "slideSegment",
                                             "pickArtPiece",
                                             "completeArtPieces",
                                             "artPieceFit",
                                             "tarnelEcho",
                                             "doorUnlock",
                                             "doorOpen",
                                             "stoneTrigger1",
                                             "stoneTrigger2",
                                             "tarnelUnlock",
                                             "tarnelUnlockDebris",
                                             "tarnelCompleted",
                                             "gateOpen",
                                             "woodGateDrop",
                                             "teleport",
                                             "rollingStone",
                                             "shiftingStones",
                                             "crystalVanish",
                                             "laserShoot",
                                             "energySurge",
                                             "slidingDoor",
                                             "iceExplosion",
                                             "grassDrag",
                                             "stoneDrag",
                                             "stoneDrag2",
                                             "lightIgnite",
                                             "liftStones",
                                             "buzz",
                                             "islandMove",
                                             "heartbeat",
                                             "laserCannonPulse",
                                             "treeOutro",
                                             "fireExplosion",
                                             "pop",
                                             "tremor",
                                             "dissolve",
                                             "ringsSurprise",
                                             "ringFlash",
                                             "sonar",
                                             "stoneHit",
                                             "grassHit",
                                             "waterHit",
                                             "woodJump"};
// Fields that hold a list of clips instead of a single one. This applies to the game bank alone,
// and Items checks it in both directions.
const std::set<std::string> GameArrays = {"puzzleLineComplete", "artPieceFit", "tarnelCompleted", "sonar"};
const std::vector<std::string> MenuFields = {"music", "buttonTap", "buttonPause"};

// Tells music from effects by position: the first 15 names in GameFields, from tutorial to
// planetarium_sky, are music. A music field added there must raise the 15, and moving a name
// across that border changes what is expected of it. A name that is not in the list lands at the
// end and counts as an effect.
bool IsMusic(const std::string& bank, const std::string& field) {
    if (bank == "AudioMenu") return field == "music";
    auto it = std::find(GameFields.begin(), GameFields.end(), field);
    return it - GameFields.begin() < 15;
}

// One playable entry with the bank and field it came from, which the tests use to name it in
// messages. Items fills it by position, so the order of the members matters.
struct Item {
    std::string bank, field, clip;
    bool loop = false;
    float volumeScale = 1;
};

class SoundBanksTest : public testing::Test {
protected:
    void SetUp() override {
        std::string text, error;
        ASSERT_TRUE(Assets::ReadText("sounds/banks.json", text, error)) << error;
        // The last argument turns parse exceptions off. Broken text then gives a discarded value,
        // and the check below can fail with a readable message. A fatal failure here keeps the
        // test body from running.
        banks = json::parse(text, nullptr, false);
        ASSERT_FALSE(banks.is_discarded()) << "sounds/banks.json is not valid JSON";
    }

    // Every item of both banks, arrays flattened; fails the test on a malformed entry.
    std::vector<Item> Items() {
        std::vector<Item> items;
        for (const char* bank : {"AudioGame", "AudioMenu"})
            for (const auto& entry : banks.at(bank)) {
                // A missing key or a value of the wrong type throws, which ends the test as a
                // failure.
                std::string field = entry.at("field");
                bool array = entry.contains("items");
                // Fails both ways: when a list field such as sonar has no items, and when a plain
                // field such as buttonTap has them.
                EXPECT_EQ(array, GameArrays.count(field) && std::string(bank) == "AudioGame") << field;
                // A plain entry is wrapped in an array of one, so a single loop serves both forms;
                // its clip, loop and volumeScale are then read from the entry itself. The
                // reference keeps the temporary array alive to the end of the block.
                const json& list = array ? entry.at("items") : json::array({entry});
                EXPECT_FALSE(list.empty()) << field << " needs at least one item";
                for (const auto& i : list)
                    items.push_back({bank, field, i.at("clip"), i.at("loop"), i.at("volumeScale")});
            }
        return items;
    }

    json banks;
};

// Keeps order and repeats as they stand in the file, so comparing the result with a field list
// also catches a missing, extra, doubled or swapped entry.
std::vector<std::string> FieldsOf(const json& bank) {
    std::vector<std::string> fields;
    for (const auto& e : bank)
        fields.push_back(e.at("field"));
    return fields;
}

} // namespace

TEST_F(SoundBanksTest, ListEveryFieldInDeclarationOrder) {
    EXPECT_EQ(FieldsOf(banks.at("AudioGame")), GameFields);
    EXPECT_EQ(FieldsOf(banks.at("AudioMenu")), MenuFields);
}

TEST_F(SoundBanksTest, MusicLoopsEffectsDoNotAndVolumesAreSourceVolumes) {
    for (const Item& i : Items()) {
        // Compares the two flags, so it fails for music that does not loop as well as for an
        // effect that does.
        EXPECT_EQ(i.loop, IsMusic(i.bank, i.field)) << i.bank << "." << i.field;
        // Zero is refused because the entry would never be heard; exactly 1 is allowed.
        EXPECT_TRUE(i.volumeScale > 0 && i.volumeScale <= 1) << i.bank << "." << i.field;
    }
}

TEST_F(SoundBanksTest, OnlyTheInterfaceClicksShareClips) {
    // Maps a clip to the fields that use it. As the users form a set, a list field that names the
    // same clip twice still counts as one user.
    std::map<std::string, std::set<std::string>> users;
    for (const Item& i : Items())
        users[i.clip].insert(i.bank + "." + i.field);
    // The whole group of users must match one of these pairs, so a third field on the tap sound
    // would fail. The pairs are permitted, not required: separate clips for the two banks pass as
    // well.
    const std::set<std::set<std::string>> shared = {{"AudioGame.buttonTap", "AudioMenu.buttonTap"},
                                                    {"AudioGame.pauseTap", "AudioMenu.buttonPause"}};
    for (const auto& [clip, fields] : users)
        if (fields.size() > 1) {
            EXPECT_TRUE(shared.count(fields)) << clip << " is shared";
        }
}

TEST_F(SoundBanksTest, EveryClipExistsAndDecodes) {
    std::set<std::string> named;
    for (const Item& i : Items()) {
        // Decodes a shared clip once, under the first field that names it. The insert has to
        // happen for every item, because the set is needed again for the folder check.
        if (!named.insert(i.clip).second) continue;
        std::string error;
        auto clip = Assets::Load<AudioClip>(i.clip, error);
        // Fatal, since the checks below use the clip. The first clip that fails to decode
        // therefore ends the test before the folder is looked at.
        ASSERT_TRUE(clip) << i.bank << "." << i.field << ": " << error;
        EXPECT_EQ(clip->Channels(), 1) << i.clip;
        EXPECT_GT(clip->Length(), 0.05f) << i.clip;
        if (i.loop) {
            // Looping clips must last from 10 to 20 s, both ends included.
            EXPECT_TRUE(clip->Length() >= 10.0f && clip->Length() <= 20.0f) << i.clip;
        }
        // Held in one variable because the two iterators below must come from the same vector, and
        // Samples can decode anew on each call.
        const std::vector<int16_t> samples = clip->Samples();
        // One sample beyond 8000 in either direction is enough, about a quarter of full scale.
        EXPECT_TRUE(
            std::any_of(samples.begin(), samples.end(), [](int16_t s) { return s > 8000 || s < -8000; }))
            << i.clip << " is nearly silent";
    }
    // Nothing is shipped that no bank plays.
    for (const auto& f : std::filesystem::directory_iterator(Assets::PathOf("sounds"))) {
        // The folder also holds banks.json, which is no clip. Subfolders are not entered.
        if (f.path().extension() != ".ogg") continue;
        // The banks name clips by asset path, so the folder is put back in front of the bare file
        // name before the lookup.
        EXPECT_TRUE(named.count("sounds/" + f.path().filename().string())) << f.path() << " is in no bank";
    }
}
