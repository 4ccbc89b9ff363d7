/*
 * Runs the hint button in a headless engine, from the poll that picks a hint, through the offer
 * and its popup, to the report that ends a shown hint. The fixture builds a host scene with the
 * managers and a chapter with the hints; tests make hints ready, start the poll or call
 * ShowHintButton directly, step time, and read activeHintIndex, the button's state and the
 * analytics events. The recorded index and the visible button are checked separately, because
 * several states keep one without the other. The fixture does not start the poll, so a test that
 * needs it calls StartHintPoll first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/NullDevice.h"
#include "engine/testing/Harness.h"
#include "engine/time/Clock.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/foundation/Analytics.h"
#include "game/input/InputManager.h"
#include "game/levels/LevelBase.h"
#include "game/levels/StoryManager.h"
#include "game/puzzles/PuzzleHubs.h"
#include "game/ui/CameraDirector.h"
#include "game/ui/GameGUI.h"
#include "game/ui/HintButton.h"
#include "game/ui/UIAlpha.h"
#include "game/world/HintBase.h"
#include "game/world/Level0LookHint.h"

namespace {

// The shell with the hint button and its popup (as the host scene places them) in the host scene, and a
// chapter with three plain hints and a look hint, none ready, taken as the active level. Frames of 50 ms.
class HintButtonTest : public ::testing::Test {
protected:
    // At 0.05 s a frame, the times in the tests are frame counts: 1.05 s is 21 frames, one more
    // than a one-second pass of the poll needs.
    HintButtonTest() : h({.frameStep = 0.05, .loadBuildList = false}) {
        host = h.LoadSceneJson(R"({"objects": [
            {"id": "hud", "name": "GameCanvas", "rect": {"sizeDelta": [1280, 720]}, "components": [{"type": "Canvas"},
              {"type": "GraphicRaycaster"}]},
            {"id": "events", "name": "EventSystem", "components": [{"type": "EventSystem"}]},
            {"id": "hint", "prefab": "prefabs/ui/HintButton.json", "parent": "hud"}]})",
                               "MainMenu", engine::LoadSceneMode::Single);
        // The message after << is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(h.ContentErrors().empty()) << h.ContentErrors().front();
        analytics = Make("Analytics")->AddComponent<Analytics>();
        gui = Make("GameGUI")->AddComponent<GameGUI>();
        director = Make("CameraDirector")->AddComponent<CameraDirector>();
        story = Make("StoryManager")->AddComponent<StoryManager>();
        // The button comes from the prefab in the host scene, so this has to follow the load
        // above. The pointers below are taken from its fields once and stay usable across a
        // chapter reload, because the host scene is not unloaded.
        hintButton = HintButton::Instance();
        button = hintButton->helpButton.Get();
        fadeObject = hintButton->helpButtonEffect->gameObject();
        popup = hintButton->helpPopupGO.Get();
        question = hintButton->helpPopupAvailable.Get();

        chapter = LoadChapter();
        level = LevelBase::Instance();
        // The fixture makes this call itself, after the chapter exists. The reload test does not
        // repeat it.
        gui->OnSceneLoaded(*chapter, engine::LoadSceneMode::Additive);
    }
    // The time scale is set through a static call, not on the harness, so it is put back to 1 here
    // and not left for the next test.
    ~HintButtonTest() override { engine::Time::SetTimeScale(1); }

    // The chapter scene, as each load of it brings it.
    engine::Scene* LoadChapter() {
        std::string objects;
        std::string refs;
        for (int i = 0; i < 4; ++i) {
            // Index i gives id h0 to h3 and hint id hint_0 to hint_3. Index 3 is the look hint, so
            // its reference reads h3/Level0LookHint while the others end in /HintBase.
            const std::string id = "h" + std::to_string(i);
            const std::string type = i == 3 ? "Level0LookHint" : "HintBase";
            // Each hint object ends in a comma because the level object follows it. The references
            // get their comma in front, except the first, so the array has no trailing one.
            objects += R"({"id": ")" + id + R"(", "name": "Hint)" + std::to_string(i) +
                       R"(", "components": [{"type": ")" + type + R"(", "_hintID": "hint_)" +
                       std::to_string(i) + R"(", "IsActiveWhenAvailable": true}]},)";
            refs += std::string(i ? "," : "") + R"({"ref": ")" + id + "/" + type + R"("})";
        }
        // The level lists the hints in the order they were built, which is why index 2 in the
        // tests is the hint with id hint_2.
        engine::Scene* scene =
            h.LoadSceneJson(R"({"objects": [)" + objects +
                                R"({"id": "level", "name": "Level", "components": [{"type": "LevelBase",
                                      "LEVEL_ID": "level_1", "hints": [)" +
                                refs + "]}]}]}",
                            "Level_1");
        EXPECT_TRUE(h.ContentErrors().empty()) << h.ContentErrors().front();
        return scene;
    }
    // Objects go into the host scene, so the managers outlive an unload of the chapter.
    engine::GameObject* Make(const std::string& name) { return engine::GameObject::Create(name, host); }
    // Reads through level without a range check: i must be 0 to 3, and level must be set again
    // after a reload before this is used.
    HintBase* Hint(int i) { return level->hints[static_cast<size_t>(i)].Get(); }
    // Writes both flags. Passing false replaces the true from the chapter data and gives an
    // available hint that the poll passes over.
    void Ready(int i, bool activeWhenAvailable = true) {
        Hint(i)->IsAvailable(true);
        Hint(i)->IsActiveWhenAvailable = activeWhenAvailable;
    }
    std::vector<std::string> HintEvents() const {
        std::vector<std::string> out;
        for (const auto& e : analytics->sentEvents)
            if (e.rfind("LogShowHint", 0) == 0) out.push_back(e);
        return out;
    }
    // A mouse click at the middle of an element of the overlay canvas.
    void Click(engine::GameObject* element) {
        // The element must exist and have a RectTransform, as neither is checked here.
        auto* rect = dynamic_cast<engine::RectTransform*>(element->transform());
        rect->PlaceChain();
        const auto c = rect->GetWorldCorners();
        // Corners 0 and 2 lie diagonally opposite, so half their sum is the centre: (100, 100) and
        // (300, 160) give (200, 130).
        const engine::Vector2 at((c[0] + c[2]) * 0.5f);
        // Move, press and release each get a frame of their own, so the UI meets them as separate
        // steps. A click therefore costs three frames, 150 ms of test time.
        h.Inject([at](engine::InputState& s) { s.InjectMouseMove(at); });
        h.RunFrames(1);
        h.Inject([](engine::InputState& s) { s.InjectMouseButton(0, true); });
        h.RunFrames(1);
        h.Inject([](engine::InputState& s) { s.InjectMouseButton(0, false); });
        h.RunFrames(1);
    }
    // Gives the first match, or null if no element has the name.
    engine::GameObject* Named(const std::string& name) {
        for (engine::RectTransform* r : h.engine().FindObjectsOfType<engine::RectTransform>(true))
            if (r->gameObject()->name == name) return r->gameObject();
        return nullptr;
    }
    // Looks at the active flags and at interactable but not at the fade value, so a button still
    // fading in already counts as shown.
    bool Shown() const {
        return fadeObject->activeSelf() && button->gameObject()->activeSelf() && button->interactable;
    }

    // Members are built in this order and destroyed in reverse, so the device exists before the
    // harness and outlives it.
    engine::NullDevice device{1280, 720};
    engine::testing::Harness h;
    engine::Scene* host = nullptr;
    // This pointer and level belong to the loaded chapter and go stale when it is unloaded; the
    // reload test assigns both again.
    engine::Scene* chapter = nullptr;
    Analytics* analytics = nullptr;
    GameGUI* gui = nullptr;
    CameraDirector* director = nullptr;
    StoryManager* story = nullptr;
    engine::GameObject* fadeObject = nullptr;
    engine::Button* button = nullptr;
    engine::GameObject* popup = nullptr;
    engine::GameObject* question = nullptr;
    HintButton* hintButton = nullptr;
    LevelBase* level = nullptr;
};

TEST_F(HintButtonTest, ThePollOffersTheReadyHintTwoSecondsAfterTheChapterLoadedAndThenEverySecond) {
    Hint(0)->IsCompleted = true;
    Hint(1)->IsCompleted = true;
    Ready(2);
    hintButton->StartHintPoll();
    // 1.9 s is 38 frames and the next 0.2 s makes 42, so the two checks stand two frames either
    // side of the 40 that make two seconds.
    h.RunSeconds(1.9);
    EXPECT_EQ(hintButton->activeHintIndex, -1) << "nothing before two seconds";
    EXPECT_FALSE(Shown());
    h.RunSeconds(0.2);
    EXPECT_EQ(hintButton->activeHintIndex, 2);
    EXPECT_TRUE(Shown());

    // A level script finishes the step: the offer goes and the next ready hint comes within a second.
    level->SetHintCompleted(2);
    hintButton->HideHintButton(false, false);
    EXPECT_FALSE(button->interactable) << "not interactable at once";
    EXPECT_EQ(hintButton->activeHintIndex, -1);
    h.RunSeconds(1.05);
    // Only hint 2 was made ready by the test, so this offer also depends on SetHintCompleted(2)
    // making the next hint available.
    EXPECT_EQ(hintButton->activeHintIndex, 3);
    EXPECT_TRUE(Shown());
}

TEST_F(HintButtonTest, ThePollSkipsHintsThatAreNotForItAndTheLastQualifyingHintWins) {
    Ready(0, false);
    hintButton->StartHintPoll();
    h.RunSeconds(5);
    EXPECT_EQ(hintButton->activeHintIndex, -1)
        << "only a trigger zone offers a hint not active when available";
    // The active-when-available rule belongs to the poll: a direct call offers the same hint 0
    // that 100 frames of polling left alone.
    hintButton->ShowHintButton(0);
    EXPECT_EQ(hintButton->activeHintIndex, 0);
    EXPECT_TRUE(Shown());

    hintButton->HideHintButton(true, false);
    Ready(1);
    // Hint 3 is made ready before it is completed, so completion alone keeps it out. Readying 2
    // after 3 shows that the position in the list decides, not the order of the calls.
    Ready(3);
    Hint(3)->IsCompleted = true;
    Ready(2);
    h.RunSeconds(1.05);
    EXPECT_EQ(hintButton->activeHintIndex, 2) << "hints 1 and 2 qualify, 3 is completed";
}

TEST_F(HintButtonTest, TwoReadyHintsMakeOneSteadyOfferWhoseFadeIsNotReplayed) {
    Ready(1);
    Ready(2);
    hintButton->StartHintPoll();
    // 52 frames: the offer comes at about two seconds and the rest lets the fade reach 1.
    h.RunSeconds(2.6);
    ASSERT_EQ(hintButton->activeHintIndex, 2) << "the last ready hint";
    ASSERT_TRUE(Shown());
    const UIAlpha* fade = hintButton->helpButtonEffect.Get();
    ASSERT_FLOAT_EQ(fade->Value(), 1) << "faded in";
    // The lowest value over all frames is kept because a replayed fade could be back at 1 by the
    // time the loop ends.
    float lowest = 1;
    for (int frame = 0; frame < 60; ++frame) { // three passes of the poll
        h.RunFrames(1);
        lowest = std::min(lowest, fade->Value());
    }
    EXPECT_FLOAT_EQ(lowest, 1) << "the button fades in again every second";
    EXPECT_EQ(hintButton->activeHintIndex, 2);
}

TEST_F(HintButtonTest, AChapterLoadedAgainOffersTheHintThatWasOnOffer) {
    Ready(2);
    hintButton->StartHintPoll();
    h.RunSeconds(2.05);
    ASSERT_EQ(hintButton->activeHintIndex, 2);
    ASSERT_TRUE(Shown());
    // A reset of the chapter (or the story handing over to the next) unloads it and loads it afresh.
    h.scenes().UnloadSceneAsync(chapter);
    // The unload is asynchronous and gets frames to finish before the same chapter is loaded
    // again.
    h.RunFrames(2);
    chapter = LoadChapter();
    level = LevelBase::Instance();
    ASSERT_NE(level, nullptr);
    h.RunFrames(1);
    EXPECT_FALSE(Shown()) << "the new load starts without an offer";
    // The reloaded hints are new objects and start unready, so the earlier Ready(2) does not carry
    // over.
    Ready(2);
    h.RunSeconds(2.05);
    // The index is the same before and after the reload. An index kept from the old load would
    // make the poll take hint 2 as already offered and leave the button hidden.
    EXPECT_EQ(hintButton->activeHintIndex, 2);
    EXPECT_TRUE(Shown()) << "the reloaded chapter skips its hint";
}

TEST_F(HintButtonTest, APuzzleTakesTheOfferAwayAndThePollBringsItBackAfterwards) {
    Ready(1);
    hintButton->StartHintPoll();
    h.RunSeconds(2.05);
    ASSERT_EQ(hintButton->activeHintIndex, 1);
    // What a puzzle does as the player enters it.
    PuzzleHubs::SetSolvingPuzzle(true);
    PuzzleHubs::HideHintButton();
    EXPECT_FALSE(fadeObject->activeSelf()) << "hidden at once";
    // Three passes of the poll go by without an offer, yet the poll keeps running: after the
    // puzzle one more pass is enough, with no new StartHintPoll.
    h.RunSeconds(3);
    EXPECT_EQ(hintButton->activeHintIndex, -1) << "not offered while solving";
    EXPECT_FALSE(fadeObject->activeSelf());
    gui->IsSolvingPuzzle(false);
    h.RunSeconds(1.05);
    EXPECT_EQ(hintButton->activeHintIndex, 1);
    EXPECT_TRUE(Shown());
}

TEST_F(HintButtonTest, WhilePausedTheOfferIsRecordedButNotShown) {
    Ready(1);
    gui->OnPauseButton(true);
    ASSERT_TRUE(gui->IsPaused());
    hintButton->ShowHintButton(1);
    EXPECT_EQ(hintButton->activeHintIndex, 1);
    EXPECT_FALSE(Shown());
    gui->OnContinueButton();
    h.RunSeconds(0.5);
    // The poll was not started here, so the recorded index is what brings the offer back after the
    // pause.
    hintButton->ShowHintButton(hintButton->activeHintIndex);
    EXPECT_TRUE(Shown());
}

TEST_F(HintButtonTest, AnUnavailableHintIsNeverShownEvenWhenItsIndexIsRecorded) {
    hintButton->ShowHintButton(2);
    EXPECT_EQ(hintButton->activeHintIndex, 2);
    EXPECT_FALSE(Shown());
    // Index 9 lies past the four hints. It is recorded like the others, but nothing may be looked
    // up or shown for it.
    hintButton->ShowHintButton(9);
    EXPECT_EQ(hintButton->activeHintIndex, 9);
    EXPECT_FALSE(Shown());
    // Level scripts hide after every step, offered or not: a hidden button does not flash in to fade out.
    hintButton->HideHintButton(false, false);
    h.RunFrames(1);
    EXPECT_FALSE(fadeObject->activeSelf());
}

TEST_F(HintButtonTest, AStoryInterludeEndsThePollForGood) {
    Ready(1);
    story->IsStoryActive = true;
    hintButton->StartHintPoll();
    // The poll meets the active story at its first look and stops. Clearing the flag afterwards
    // does not revive it, unlike the end of a puzzle.
    h.RunSeconds(2.05);
    story->IsStoryActive = false;
    h.RunSeconds(3);
    EXPECT_EQ(hintButton->activeHintIndex, -1);
}

TEST_F(HintButtonTest, YesShowsTheOfferedHintAndItsReportBringsTheButtonBack) {
    hintButton->OnHintYesButton();
    EXPECT_TRUE(HintEvents().empty()) << "no offered hint: nothing further";

    Ready(2);
    int shows = 0;
    Hint(2)->OnShow.Add([&] { ++shows; });
    hintButton->ShowHintButton(2);
    hintButton->OnHintButton();
    EXPECT_TRUE(popup->activeSelf());
    EXPECT_TRUE(question->activeSelf());
    hintButton->OnHintYesButton();
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(HintEvents(), std::vector<std::string>{"LogShowHint hint_2"});
    EXPECT_FALSE(button->gameObject()->activeSelf()) << "away until the hint reports";
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_EQ(hintButton->activeHintIndex, 2) << "kept, so the poll does not offer it meanwhile";

    // The pause menu hides and brings back the offer; the hint being shown keeps the button away.
    hintButton->HideHintButton(true, true);
    hintButton->ShowHintButton(2);
    EXPECT_FALSE(button->gameObject()->activeSelf());

    // The callback is checked before the test calls it in the hint's place; that call is the
    // report the button waits for.
    ASSERT_TRUE(Hint(2)->OnHintCompleted);
    Hint(2)->OnHintCompleted();
    EXPECT_TRUE(button->gameObject()->activeSelf());
}

TEST_F(HintButtonTest, AHintGoneBeforeYesStillBringsTheButtonBack) {
    Ready(3);
    hintButton->ShowHintButton(3);
    // Ten frames let the fade settle before a real click is sent through the UI.
    h.RunSeconds(0.5);
    ASSERT_TRUE(Shown());
    Click(button->gameObject());
    ASSERT_TRUE(question->activeInHierarchy()) << "the click reached the button";
    // The look hint's step is done elsewhere while the popup is up.
    Hint(3)->IsAvailable(false);
    // The popup gets the same half second before Yes is clicked.
    h.RunSeconds(0.5);
    Click(Named("Yes"));
    EXPECT_FALSE(popup->activeSelf());
    // The request is logged even though the hint has nothing left to show.
    EXPECT_EQ(HintEvents(), std::vector<std::string>{"LogShowHint hint_3"});
    EXPECT_TRUE(button->gameObject()->activeSelf()) << "the hint reported without showing";
    EXPECT_FALSE(hintButton->IsShowingHint());
}

TEST_F(HintButtonTest, NoClosesThePopupWithItsFadeAndACinematicCameraKeepsItShut) {
    Ready(2);
    hintButton->ShowHintButton(2);
    hintButton->OnHintButton();
    hintButton->OnHintNoButton();
    EXPECT_TRUE(popup->activeSelf()) << "fading out";
    h.RunSeconds(0.5);
    EXPECT_FALSE(popup->activeSelf());

    director->IsCameraCinematic(true);
    hintButton->OnHintButton();
    EXPECT_FALSE(popup->activeSelf()) << "no popup during a scripted look";
    // Yes is called directly although the popup is shut, so the refusal is checked in the action
    // itself and not just in the popup.
    hintButton->OnHintYesButton();
    EXPECT_TRUE(HintEvents().empty()) << "a hint never cuts into a scripted look";
}

} // namespace

TEST_F(HintButtonTest, WithKeyboardAndMouseTheHelpKeyAsksForTheHintOnOffer) {
    // This is the one test here that adds an input manager; the frame after it lets the manager
    // run before its input type is read.
    Make("InputManager")->AddComponent<InputManager>();
    h.RunFrames(1);
    ASSERT_EQ(InputManager::Instance()->CurrentInput(), InputTypes::KeyboardAndMouse);
    int shows = 0;
    Hint(2)->OnShow.Add([&] { ++shows; });
    // The release gets its own frame, so each call makes a fresh key press and not one long hold.
    auto pressH = [&] {
        h.Inject([](engine::InputState& s) { s.InjectKey(engine::KeyCode::H, true); });
        h.RunFrames(1);
        h.Inject([](engine::InputState& s) { s.InjectKey(engine::KeyCode::H, false); });
        h.RunFrames(1);
    };
    pressH();
    EXPECT_EQ(shows, 0) << "nothing on offer";

    Ready(2);
    hintButton->ShowHintButton(2);
    // Hint 2 is on offer at this point, so the puzzle state alone holds the key back.
    gui->IsSolvingPuzzle(true);
    pressH();
    EXPECT_EQ(shows, 0) << "a puzzle view has its own help";
    gui->IsSolvingPuzzle(false);

    pressH();
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(HintEvents(), std::vector<std::string>{"LogShowHint hint_2"});
    EXPECT_FALSE(popup->activeSelf()) << "the key is the answer; no question to click";
    // The hint has not reported yet, so the second press must not show it again.
    pressH();
    EXPECT_EQ(shows, 1) << "not again while the hint shows";
}
