// The tutorial played as the game runs it: the host scene from the content, the first start into the
// tutorial, the coach's exercises when the host carries the coach, the door puzzle solved on its
// canvas, the walk through the opened door into the end zone, and the chapter's end in the record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/input/InputState.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/NullDevice.h"
#include "engine/rendering/RenderSystem.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/testing/Harness.h"
#include "engine/time/Clock.h"
#include "game/effects/AudioGame.h"
#include "game/effects/AudioManager.h"
#include "game/foundation/AESKrypto.h"
#include "game/foundation/GameSettings.h"
#include "game/foundation/RecordStorage.h"
#include "game/foundation/SaveDataJson.h"
#include "game/input/FirstPersonController.h"
#include "game/input/PlayerController.h"
#include "game/levels/StoryManager.h"
#include "game/levels/Tutorial.h"
#include "game/levels/TutorialManager.h"
#include "game/ui/GameGUI.h"
#include "tests/game/puzzles/LinesBot.h"
#include "tests/support/TempFolder.h"

namespace {

using engine::KeyCode;

class TutorialPlaythrough : public ::testing::Test {
protected:
    TutorialPlaythrough() {
        store.Open(data.Path() / RecordStorage::FileName);
        RecordStorage::Use(&store);
    }
    ~TutorialPlaythrough() override {
        h.reset();
        RecordStorage::Use(nullptr);
        engine::Time::SetTimeScale(1);
    }

    // Starts the game: the host scene at 20 frames a second.
    void Boot() {
        h.reset();
        h = std::make_unique<engine::testing::Harness>(engine::testing::Harness::Options{0.05, true});
        h->engine().AddSystem(std::make_unique<engine::PhysicsSystem>());
        h->engine().AddSystem(std::make_unique<engine::RenderSystem>(h->engine(), device));
        ASSERT_TRUE(h->LoadScene("MainMenu"));
        ASSERT_TRUE(h->ContentErrors().empty()) << h->ContentErrors().front();
        gui = GameGUI::Instance();
        settings = GameSettings::Instance();
        ASSERT_TRUE(gui && settings);
    }
    bool RunUntil(const std::function<bool()>& condition, double seconds) {
        return h->RunUntil(condition, static_cast<int>(seconds / h->frameStep()) + 1);
    }
    Tutorial* Chapter() const { return dynamic_cast<Tutorial*>(gui->ActiveLevel()); }
    FirstPersonController* Player() const { return PlayerController::Instance()->controller.Get(); }
    bool InTutorial() const {
        engine::Scene* scene = h->scenes().GetSceneByName("Tutorial");
        FirstPersonController* player = Player();
        return scene && Chapter() && player && player->gameObject()->scene() == scene && player->enabled() &&
               gui->IsInGame();
    }
    void Keys(bool w, bool a, bool s, bool d) {
        h->Inject([=](engine::InputState& in) {
            in.InjectKey(KeyCode::W, w);
            in.InjectKey(KeyCode::A, a);
            in.InjectKey(KeyCode::S, s);
            in.InjectKey(KeyCode::D, d);
        });
    }
    // Walks with the keys towards a point on the floor, steering by the player's own facing, until
    // there or until the condition holds.
    bool WalkTo(float x, float z, double seconds, const std::function<bool()>& done = nullptr) {
        const bool arrived = RunUntil(
            [&] {
                if (done && done()) return true;
                engine::Transform* t = Player()->transform();
                const engine::Vector3 d{x - t->position().x, 0, z - t->position().z};
                if (std::hypot(d.x, d.z) < 0.3f) return true;
                const float ahead = glm::dot(d, t->forward()), aside = glm::dot(d, t->right());
                Keys(ahead > 0.1f, aside < -0.1f, ahead<-0.1f, aside> 0.1f);
                return false;
            },
            seconds);
        Keys(false, false, false, false);
        h->RunFrames(2);
        return arrived;
    }
    // The coach's controls step, when the host carries the coach: look both ways (the facing comes
    // back), then walk up and down the room until the bars are full.
    void DoTheExercises() {
        TutorialManager* coach = TutorialManager::Instance();
        if (!coach || settings->saveData.tutorialStep != 0) return;
        ASSERT_TRUE(RunUntil([&] { return coach->showingLookStep; }, 10));
        for (int i = 0; coach->showingLookStep && i < 400; ++i) {
            const float dx = (i / 10) % 2 ? -30.0f : 30.0f;
            h->Inject([dx](engine::InputState& in) { in.InjectMouseMove({0, 0}, {dx, 0}); });
            h->RunFrames(1);
        }
        ASSERT_TRUE(RunUntil([&] { return coach->showingMoveStep; }, 3));
        for (int leg = 0; coach->showingMoveStep && leg < 12; ++leg)
            WalkTo(0, leg % 2 ? -8.0f : -3.0f, 4, [&] { return !coach->showingMoveStep; });
        ASSERT_FALSE(coach->showingMoveStep);
        ASSERT_TRUE(RunUntil([&] { return settings->saveData.tutorialStep == 1; }, 3));
    }
    // Into the door puzzle's zone, which takes the player into the puzzle.
    void EnterDoorPuzzle() {
        PuzzleLines* puzzle = Chapter()->doorPuzzle.Get();
        ASSERT_TRUE(WalkTo(-2.2f, -0.6f, 10, [&] { return puzzle->IsActive(); }));
        ASSERT_TRUE(RunUntil([&] { return puzzle->IsActive() && !puzzle->isPanning; }, 2));
    }
    void SolveDoorPuzzle() {
        PuzzleLines* puzzle = Chapter()->doorPuzzle.Get();
        SolveByDragging(puzzle);
        ASSERT_TRUE(RunUntil([&] { return !puzzle->IsActive(); }, 4)) << "solved, the view is left";
    }
    // Once the door has opened and the look at it has given the controls back: through it into the end
    // zone, and on until the chapter hands over to the shell.
    void WalkIntoTheEndZone() {
        Tutorial* chapter = Chapter();
        ASSERT_TRUE(RunUntil(
            [&] {
                AnimatedDoor* door = chapter->endLevelDoor.Get();
                const bool open = !door || !door->gameObject()->activeInHierarchy() ||
                                  !door->GetComponent<engine::BoxCollider>()->enabled();
                return open && Player()->enabled();
            },
            10));
        ASSERT_TRUE(WalkTo(0, -0.5f, 6));
        ASSERT_TRUE(WalkTo(0, 6.2f, 8, [&] { return chapter->EndSequence().IsEnded(); }));
        ASSERT_TRUE(chapter->EndSequence().IsEnded());
    }
    SaveData StoredRecord() {
        auto krypto = AESKrypto::Create();
        auto text = krypto->Decrypt(store.GetString(krypto->Encrypt(GameSettings::SaveDataKey), ""));
        auto read = text ? ReadSaveDataJson(*text.text, GameSettings::NewSaveData()) : SaveDataReadResult{};
        return read.data ? *read.data : SaveData{};
    }
    static const LevelProgress* TutorialRecord(const SaveData& data) {
        if (!data.levelsProgress) return nullptr;
        for (const auto& level : *data.levelsProgress)
            if (level && level->name == "tutorial") return &*level;
        return nullptr;
    }
    // The chapter has ended: the record says so and the game moved on past the tutorial.
    void ExpectTheChapterEnded() {
        ASSERT_TRUE(RunUntil([&] { return h->scenes().GetSceneByName("Tutorial") == nullptr; }, 8))
            << "the shell takes the finished chapter away";
        const SaveData stored = StoredRecord();
        const LevelProgress* record = TutorialRecord(stored);
        ASSERT_NE(record, nullptr);
        EXPECT_TRUE(record->isCompleted);
        EXPECT_EQ(stored.currentLevel, 1);
        EXPECT_NE(std::find(stored.gameProgress.begin(), stored.gameProgress.end(), "tutorial"),
                  stored.gameProgress.end());
        // Checked before the story hands over to chapter 1, whose scene is not made yet.
        EXPECT_EQ(h->log().Count(engine::LogLevel::Error), 0u);
    }

    engine::NullDevice device{1280, 720};
    TempFolder data;
    engine::KeyValueStore store;
    std::unique_ptr<engine::testing::Harness> h;
    GameGUI* gui = nullptr;
    GameSettings* settings = nullptr;
};

TEST_F(TutorialPlaythrough, FirstStartThroughTheDoorPuzzleIntoTheEndZone) {
    Boot();
    ASSERT_TRUE(RunUntil([&] { return gui->gdprCanvasGO && gui->gdprCanvasGO->activeSelf(); }, 5));
    gui->OnGDPROkayButton();
    ASSERT_TRUE(RunUntil([&] { return InTutorial(); }, 40))
        << "the first start plays the story into the tutorial";
    DoTheExercises();
    EnterDoorPuzzle();
    SolveDoorPuzzle();
    WalkIntoTheEndZone();
    ExpectTheChapterEnded();
    if (TutorialManager::Instance()) EXPECT_EQ(StoredRecord().tutorialStep, 2) << "the coach saw the solve";
}

TEST_F(TutorialPlaythrough, AQuitAfterTheDoorPuzzleResumesWithTheDoorOpen) {
    Boot();
    ASSERT_TRUE(RunUntil([&] { return gui->gdprCanvasGO && gui->gdprCanvasGO->activeSelf(); }, 5));
    gui->OnGDPROkayButton();
    ASSERT_TRUE(RunUntil([&] { return InTutorial(); }, 40));
    DoTheExercises();
    EnterDoorPuzzle();
    SolveDoorPuzzle();
    const SaveData afterSolve = StoredRecord();
    const LevelProgress* saved = TutorialRecord(afterSolve);
    ASSERT_TRUE(saved && saved->levelPuzzles && saved->levelPuzzles->contains(Tutorial::DoorPuzzleId))
        << "the solved door is stored the moment it is solved";

    // The game is closed here and started again: the menu, then play.
    Boot();
    ASSERT_TRUE(RunUntil([&] { return gui->CurrentScreen() == ActiveScreen::menu; }, 8));
    h->RunSeconds(1);
    gui->OnTapToPlayClicked();
    ASSERT_TRUE(RunUntil([&] { return InTutorial(); }, 10)) << "play continues the tutorial";
    Tutorial* chapter = Chapter();
    EXPECT_FALSE(chapter->doorPuzzle->gameObject()->activeSelf()) << "no puzzle in the way";
    EXPECT_FALSE(chapter->endLevelDoor->gameObject()->activeSelf()) << "the door stands open";
    h->RunSeconds(2);
    EXPECT_FALSE(chapter->EndSequence().IsEnded()) << "the end zone is still needed";
    WalkIntoTheEndZone();
    ExpectTheChapterEnded();
}

} // namespace
