#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/time/Routine.h"
#include "engine/ui/Canvas.h"
#include "game/input/InputTypes.h"
#include "game/puzzles/PuzzleBase.h"
#include "game/puzzles/PuzzleLines.h"

class LevelBase;

// The chapters' coaching finger over a puzzle: entering the puzzle starts a wait, after which the
// finger shows its gesture loop unless the player has already made progress or left; the first
// progress hides it. One finger is on the go at a time.
class FingerTutorial {
public:
    enum class Gestures { One, Two };
    // What counts as the first progress that hides the finger.
    enum class HideOn { LinkedLine, Completion };

    static constexpr float ShowWait = 3;

    // Stops a finger on the go, then waits on the level's routines to show this one.
    void Start(LevelBase* level, PuzzleBase* puzzle, engine::GameObject* finger, Gestures gestures,
               HideOn hideOn);
    // Stops the wait and hides the finger.
    void Stop();
    // The shown finger fades out for the gamepad and back for the others.
    void SetInputAlpha(InputTypes input);

    bool IsShown() const { return _shown; }
    engine::CanvasGroup* FingerCanvasGroup() const { return _fingerCanvasGroup.Get(); }

private:
    engine::Routine IE_Show(float wait);
    void Show();
    void Unhook();

    engine::Ref<LevelBase> _level;
    engine::Ref<PuzzleBase> _puzzle;
    engine::Ref<engine::GameObject> _finger;
    engine::Ref<engine::CanvasGroup> _fingerCanvasGroup;
    Gestures _gestures = Gestures::One;
    HideOn _hideOn = HideOn::LinkedLine;
    engine::Coroutine _routine;
    uint64_t _hideHandler = 0;
    bool _shown = false;
};
