/*
 * Plays the camera hints and the hint trigger zone against a real shell, camera director and
 * player, all set up by one fixture. A camera hint takes the view to its target and back, then
 * calls the callback given to ShowHint; the tests stop the harness between those stages and record
 * whether the director was still cinematic at the report. The zone's enter and exit messages are
 * sent by hand, so its delay is measured from a known moment.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/levels/LevelBase.h"
#include "game/ui/CameraDirector.h"
#include "game/ui/GameGUI.h"
#include "game/ui/HintButton.h"
#include "game/world/HintBase.h"
#include "game/world/HintTrigger.h"
#include "game/world/Level0LookHint.h"
#include "game/world/Level0PeekHint.h"
#include "tests/game/input/PlayerFixture.h"

namespace {

// The shell, its camera director and the hint button in the host scene; a chapter with the player, a
// look hint, a peek hint and a plain hint with a trigger zone for it, taken as the active level.
class HintObjects : public PlayerTest {
protected:
    HintObjects() {
        gui = Make("GameGUI")->AddComponent<GameGUI>();
        director = Make("CameraDirector")->AddComponent<CameraDirector>();
        hintButton = Make("HintButton")->AddComponent<HintButton>();
        // The text continues the object list begun in kFlatFloor, hence the leading comma and the
        // closing brackets. The order in "hints" matters: the fixture reads look, peek and plain
        // at 0, 1 and 2, and the zone's _hintIndex of 2 means the plain one.
        LoadLevel(std::string(kFlatFloor) + R"(,
            {"id": "target", "name": "Target", "transform": {"position": [0, 8, -10], "rotation": [30, 0, 0]}},
            {"id": "look", "name": "LookHint", "components": [{"type": "Level0LookHint", "_hintID": "look",
              "_hintTarget": {"ref": "target/Transform"}, "_lookDuration": 1, "_lookTransitionDuration": 0.5}]},
            {"id": "peek", "name": "PeekHint", "components": [{"type": "Level0PeekHint", "_hintID": "peek",
              "_hintTarget": {"ref": "target/Transform"}, "_lookDuration": 1}]},
            {"id": "plain", "name": "PlainHint", "components": [{"type": "HintBase", "_hintID": "plain"}]},
            {"id": "zone", "name": "HintZone", "components": [{"type": "HintTrigger", "_triggerDelay": 1,
              "_hintIndex": 2}]},
            {"id": "level", "name": "Level", "components": [{"type": "LevelBase", "LEVEL_ID": "level_1",
              "hints": [{"ref": "look/Level0LookHint"}, {"ref": "peek/Level0PeekHint"}, {"ref": "plain/HintBase"}]}]})");
        // The shell is told of the level by hand, before any hint is used.
        gui->OnSceneLoaded(*level, engine::LoadSceneMode::Additive);
        look = dynamic_cast<Level0LookHint*>(LevelBase::Instance()->hints[0].Get());
        peek = dynamic_cast<Level0PeekHint*>(LevelBase::Instance()->hints[1].Get());
        plain = LevelBase::Instance()->hints[2].Get();
        zone = engine::GameObject::Find("HintZone")->GetComponent<HintTrigger>();
        playerBody = player->Mover();
        stranger = engine::GameObject::Create("Stranger", level)->AddComponent<engine::BoxCollider>();
        // The player's camera settles into its place on the first frames.
        harness.RunSeconds(1);
    }

    engine::Transform* Camera() const { return player->M_Camera()->transform(); }

    GameGUI* gui = nullptr;
    CameraDirector* director = nullptr;
    HintButton* hintButton = nullptr;
    Level0LookHint* look = nullptr;
    Level0PeekHint* peek = nullptr;
    HintBase* plain = nullptr;
    HintTrigger* zone = nullptr;
    engine::Collider* playerBody = nullptr;
    engine::Collider* stranger = nullptr;
};

// Neither hint is made available here. Five seconds would be enough for either camera sequence to
// run, so unchanged counts show that none was started.
TEST_F(HintObjects, CameraHintsOnlyReportWhileUnavailable) {
    int shows = 0, reports = 0;
    for (HintBase* hint : {static_cast<HintBase*>(look), static_cast<HintBase*>(peek)}) {
        hint->OnShow.Add([&] { ++shows; });
        hint->ShowHint([&] { ++reports; });
        EXPECT_FALSE(hint->OnHintCompleted) << "the callback is not even stored";
    }
    harness.RunSeconds(5);
    EXPECT_EQ(shows, 0);
    EXPECT_EQ(reports, 2) << "each reports at once, so the hint button comes back";
    EXPECT_FALSE(director->IsCameraCinematic());
}

TEST_F(HintObjects, TheLookHintReportsOnceTheCameraIsBackWithThePlayer) {
    // The place the camera must return to, taken before the hint moves it.
    const engine::Vector3 home = Camera()->position();
    look->IsAvailable(true);
    int shows = 0;
    std::vector<bool> cinematicAtReport;
    look->OnShow.Add([&] { ++shows; });
    look->ShowHint([&] { cinematicAtReport.push_back(director->IsCameraCinematic()); });
    EXPECT_EQ(shows, 1);
    // Moving in takes 0.5 s and holding 1 s, so at 1.2 s the camera is still at the target. With
    // another 0.5 s for the way back the sequence ends near 2 s, well before the next stop at 4.2
    // s.
    harness.RunSeconds(1.2);
    EXPECT_TRUE(cinematicAtReport.empty()) << "moving in and holding";
    EXPECT_GT(glm::length(Camera()->position() - home), 1) << "the camera went to the target";
    harness.RunSeconds(3);
    EXPECT_EQ(cinematicAtReport, std::vector<bool>{false}) << "once, after the move back";
    EXPECT_TRUE(player->enabled()) << "the player has the controls again";
    EXPECT_LT(glm::length(Camera()->position() - home), 0.05f);
}

TEST_F(HintObjects, ThePeekHintCoversCutsAndReportsAfterTheCutBack) {
    const engine::Vector3 home = Camera()->position();
    peek->IsAvailable(true);
    std::vector<bool> cinematicAtReport;
    peek->ShowHint([&] { cinematicAtReport.push_back(director->IsCameraCinematic()); });
    // At 0.4 s the cover is still closing and the camera has not moved; at 0.8 s it stands exactly
    // at the target. A gradual move would already show a distance at the first stop.
    harness.RunSeconds(0.4);
    EXPECT_LT(glm::length(Camera()->position() - home), 0.05f) << "the cover comes first";
    harness.RunSeconds(0.4);
    EXPECT_LT(glm::length(Camera()->position() - peek->_hintTarget->position()), 0.05f) << "a cut, no move";
    EXPECT_TRUE(cinematicAtReport.empty());
    harness.RunSeconds(4);
    EXPECT_EQ(cinematicAtReport, std::vector<bool>{false});
    EXPECT_LT(glm::length(Camera()->position() - home), 0.05f);
}

TEST_F(HintObjects, ATriggerZoneOffersItsHintAfterItsDelayAndTakesTheOfferAwayOnLeaving) {
    plain->IsAvailable(true);
    // Index 0 serves as a marker: the zone offers index 2 and leaving sets -1, so an unchanged 0
    // shows that the zone did nothing.
    hintButton->ShowHintButton(0);
    ASSERT_EQ(hintButton->activeHintIndex, 0);

    // Left before the delay: nothing shown and nothing hidden.
    zone->OnTriggerEnter(playerBody);
    harness.RunSeconds(0.5);
    zone->OnTriggerExit(playerBody);
    harness.RunSeconds(1);
    EXPECT_EQ(hintButton->activeHintIndex, 0);

    // Re-entering restarts the delay.
    zone->OnTriggerEnter(playerBody);
    harness.RunSeconds(0.6);
    zone->OnTriggerEnter(playerBody);
    harness.RunSeconds(0.6);
    // 1.2 s have passed since the first entry but 0.6 s since the second, so the one-second delay
    // is not over. Half a second later it is, at 1.1 s.
    EXPECT_EQ(hintButton->activeHintIndex, 0);
    harness.RunSeconds(0.5);
    EXPECT_EQ(hintButton->activeHintIndex, 2);

    // Only the player counts; leaving after the offer clears it, whichever hint it was.
    zone->OnTriggerExit(stranger);
    EXPECT_EQ(hintButton->activeHintIndex, 2);
    hintButton->ShowHintButton(0);
    zone->OnTriggerExit(playerBody);
    EXPECT_EQ(hintButton->activeHintIndex, -1);
}

} // namespace
