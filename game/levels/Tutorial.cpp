/*
 * Runs a chapter from its first frame to its hand-off. Start hooks the puzzle and trigger
 * callbacks, then Init restores saved progress. Solving the puzzle leads either to a door and an
 * end zone or straight to the ending; both paths call End() on the shared _end sequence, which
 * Update advances every frame and which calls back into Finish.
 */
#include "game/levels/Tutorial.h"

#include "engine/time/Clock.h"
#include "game/effects/AudioGame.h"
#include "game/effects/AudioManager.h"
#include "game/foundation/Analytics.h"
#include "game/foundation/GameSettings.h"
#include "game/input/PlayerController.h"
#include "game/puzzles/PuzzleManager.h"
#include "game/ui/GameGUI.h"

TARNEL_REGISTER(Tutorial, LevelBase) {
    t.Field("doorPuzzle", &Tutorial::doorPuzzle)
        .Field("endLevelDoor", &Tutorial::endLevelDoor)
        .Field("_endLevelTrigger", &Tutorial::_endLevelTrigger)
        .Field("simpleDoor", &Tutorial::simpleDoor)
        .Optional();
}

namespace {

// Without an analytics instance the event is dropped, so callers need no check of their own.
void LogEvent(const char* name) {
    if (Analytics* analytics = Analytics::Instance()) analytics->LogEvent(name);
}

} // namespace

void Tutorial::Start() {
    LevelBase::Start();
    // The completion handler is attached to the first puzzle in the manager's list but reads its
    // grid from doorPuzzle, so the scene must list that puzzle first.
    if (PuzzleManager* manager = PuzzleManager::Instance(); manager && !manager->puzzles.empty())
        if (PuzzleBase* first = manager->puzzles.front().Get())
            first->afterCompletionAction.Add([this] { OnDoorPuzzleCompleted(); });
    if (PuzzleLines* puzzle = doorPuzzle.Get()) {
        puzzle->OnPuzzleClickedCallback.Add([] { LogEvent("tutorial_puzzle_enter"); });
        puzzle->OnExitClickedCallback.Add([] { LogEvent("tutorial_puzzle_exit"); });
        puzzle->OnLinkedPointsCompleted.Add([](int) { LogEvent("tutorial_puzzle_line_completed"); });
        puzzle->isAbleToExit = false;
    }
    if (ActionTrigger* zone = _endLevelTrigger.Get()) {
        zone->SetActive(true);
        zone->OnTriggerEnterAction.Add([this] { _end.End(); });
    }
    StartCoroutine(IE_PlayMusic());
    Init();
}

engine::Routine Tutorial::IE_PlayMusic() {
    co_await engine::WaitForSeconds(MusicDelay);
    if (AudioManager* audio = AudioManager::Instance())
        if (AudioGame* bank = AudioGame::Instance()) audio->PlayMusic(bank->tutorial, MusicFade);
}

void Tutorial::Update() {
    LevelBase::Update();
    _end.Update(engine::Time::DeltaTime());
}

void Tutorial::Init() {
    LevelBase::Init();
    _end.finishAfter = FinishAfter;
    _end.handOffAfter = HandOffAfter;
    _end.finishStep = [this] { Finish(); };
    auto progress = Progress();
    // A first visit merely marks the progress as initialized; a later one looks for a saved
    // solution and, if it finds one, hides the solved puzzle and sets the door open without
    // replaying anything.
    if (progress && progress->initialized) {
        const auto& saved = progress->levelPuzzles;
        if (saved && saved->contains(DoorPuzzleId)) {
            const auto& record = saved->at(DoorPuzzleId);
            if (PuzzleLines* puzzle = doorPuzzle.Get()) {
                // A record without a matrix still counts as solved: the puzzle is completed with
                // an empty grid.
                puzzle->SetCompleted(record && record->matrix ? *record->matrix : std::vector<int>{});
                puzzle->gameObject()->SetActive(false);
            }
            if (AnimatedDoor* door = endLevelDoor.Get()) door->SetOpened();
        }
    } else if (progress) {
        progress->initialized = true;
    }
    SaveProgress();
}

void Tutorial::OnDoorPuzzleCompleted() {
    PuzzleLines* puzzle = doorPuzzle.Get();
    if (GameSettings* settings = GameSettings::Instance(); settings && puzzle)
        settings->SaveLevelPuzzle(LEVEL_ID, DoorPuzzleId, puzzle->GetGridMatrix(), puzzle->IsPerfect());
    // With an end zone the chapter goes on until the player walks into it. Without one, the code
    // below ends the chapter at once.
    if (_endLevelTrigger) {
        if (puzzle) {
            puzzle->isAbleToExit = true;
            puzzle->ActivateDissolve(1.2f, 1.1f, true);
            puzzle->SetInactiveState(true, false, 0.8f);
        }
        if (AnimatedDoor* door = endLevelDoor.Get()) door->Open(0.7f);
        return;
    }
    timerOffset = SimpleDoorOffset;
    // The simple door lengthens the hand-off from 4 to 2 + 4 = 6 seconds, set before End() starts
    // the sequence.
    _end.handOffAfter = timerOffset + HandOffAfter;
    if (Door* door = simpleDoor.Get()) door->Unlock(0);
    _end.End();
}

// Called by _end as its finish step. A simple door opens here and delays the fade by 2 seconds;
// otherwise the fade gets no delay.
void Tutorial::Finish() {
    LogEvent("tutorial_finished");
    if (GameSettings* settings = GameSettings::Instance()) settings->CompleteLevel(LEVEL_ID);
    float fadeWait = 0;
    if (Door* door = simpleDoor.Get()) {
        door->Open(0);
        fadeWait = SimpleDoorFadeWait;
    }
    if (GameGUI* gui = GameGUI::Instance()) gui->Fade(fadeWait, true, false);
    if (PlayerController* player = PlayerController::Instance()) player->SetControlsState(false, false);
}
