/*
 * Takes one finger from waiting to showing to hiding. Start stores the targets and runs IE_Show on
 * the level; after the wait, Show switches the finger on, starts its gestures and hooks Stop to
 * the puzzle's progress event. Stop undoes whichever of these steps were reached, so it can be
 * called at any stage.
 */
#include "game/levels/FingerTutorial.h"

#include "game/levels/ChapterCalls.h"
#include "game/levels/FingerGestures.h"
#include "game/levels/LevelBase.h"
#include "game/ui/UITransform.h"

namespace {

UIEffect* GestureOf(engine::GameObject* go) {
    return go ? go->GetComponent<UITransform>() : nullptr;
}

} // namespace

void FingerTutorial::Start(LevelBase* level, PuzzleBase* puzzle, engine::GameObject* finger,
                           Gestures gestures, HideOn hideOn) {
    // Must come before the fields are overwritten: unhooking needs the old puzzle and the old
    // _hideOn to find the right event.
    Stop();
    if (!level || !puzzle || !finger) return;
    _level = level;
    _puzzle = puzzle;
    _finger = finger;
    _gestures = gestures;
    _hideOn = hideOn;
    _routine = level->StartCoroutine(IE_Show(ShowWait));
}

engine::Routine FingerTutorial::IE_Show(float wait) {
    co_await engine::WaitForSeconds(wait);
    PuzzleBase* puzzle = _puzzle.Get();
    // The player may have solved or left the puzzle during the wait, so its state is read only
    // now.
    if (!puzzle || puzzle->IsCompleted() || !puzzle->IsActive()) co_return;
    if (auto* lines = dynamic_cast<PuzzleLines*>(puzzle); lines && lines->GetLinkedLines() > 0) co_return;
    Show();
}

void FingerTutorial::Show() {
    engine::GameObject* finger = _finger.Get();
    if (!finger) return;
    finger->SetActive(true);
    _shown = true;
    if (LevelBase* level = _level.Get()) level->FixFingerSprite(finger);
    _fingerCanvasGroup = finger->GetComponent<engine::CanvasGroup>();
    // On the gamepad the finger is active but transparent, so SetInputAlpha can reveal it without
    // restarting the gestures.
    if (engine::CanvasGroup* group = _fingerCanvasGroup.Get())
        group->alpha = ChapterCalls::GamepadActive() ? 0.0f : 1.0f;

    UIEffect* first = GestureOf(finger);
    engine::Transform* t = finger->transform();
    // The second gesture sits on the finger's first child; if it is missing, PlayAlternating plays
    // nothing.
    UIEffect* second = t->childCount() > 0 ? GestureOf(t->GetChild(0)->gameObject()) : nullptr;
    if (_gestures == Gestures::Two)
        FingerGestures::PlayAlternating(first, second);
    else
        FingerGestures::PlayLoop(first);

    PuzzleBase* puzzle = _puzzle.Get();
    if (!puzzle) return;
    if (_hideOn == HideOn::LinkedLine) {
        // The handler captures a raw this, so the owner must call Stop before this object goes
        // away.
        if (auto* lines = dynamic_cast<PuzzleLines*>(puzzle))
            _hideHandler = lines->OnLinkedPointsCompleted.Add([this](int) { Stop(); });
    } else {
        _hideHandler = puzzle->afterCompletionAction.Add([this] { Stop(); });
    }
}

void FingerTutorial::Unhook() {
    // Zero stands for "not hooked", which makes repeated calls harmless.
    if (!_hideHandler) return;
    if (PuzzleBase* puzzle = _puzzle.Get()) {
        if (_hideOn == HideOn::LinkedLine) {
            if (auto* lines = dynamic_cast<PuzzleLines*>(puzzle))
                lines->OnLinkedPointsCompleted.Remove(_hideHandler);
        } else {
            puzzle->afterCompletionAction.Remove(_hideHandler);
        }
    }
    _hideHandler = 0;
}

void FingerTutorial::Stop() {
    if (LevelBase* level = _level.Get(); level && _routine.IsRunning()) level->StopCoroutine(_routine);
    _routine = {};
    Unhook();
    // A finger that never got past the wait is left as it was.
    if (engine::GameObject* finger = _finger.Get(); finger && _shown) finger->SetActive(false);
    _shown = false;
}

void FingerTutorial::SetInputAlpha(InputTypes input) {
    if (!_shown) return;
    if (engine::CanvasGroup* group = _fingerCanvasGroup.Get())
        group->alpha = input == InputTypes::Gamepad ? 0.0f : 1.0f;
}
