#pragma once
#include <vector>

#include "engine/math/Math.h"
#include "engine/time/Routine.h"
#include "game/puzzles/PuzzleBase.h"

// Square stones, each with a hint mark beside it, turned a quarter at a time until every stone shows
// its mark's orientation. The targets are drawn when the chapter starts and saved when solved.
class PuzzleStone : public PuzzleBase {
    TARNEL_OBJECT(PuzzleStone)
public:
    static constexpr float TurnSeconds = 1.0f;
    static constexpr float TurnPitch = 0.7f;

    std::vector<engine::Ref<engine::Transform>> _stones;
    std::vector<engine::Ref<engine::Transform>> _hints;
    std::vector<engine::Vector3> _stoneOffsets;
    std::vector<engine::Vector3> _hintOffsets;
    std::vector<int> _code;
    std::vector<int> _currentStoneIndex;
    bool isCompleting = false;

    PuzzleStone() { puzzleType = PuzzleType::stone; }

    void Awake() override;

    void InitCode();
    // Restores a saved arrangement: targets and current orientations both take it. A saved form that
    // does not fit this puzzle's stones is refused and the puzzle keeps its drawn code.
    bool SetCode(const std::vector<int>& codeValue);
    std::vector<int> GetCode() const { return _code; }
    void SetCompleted() { isCompleted = true; }
    void SetStonesRotation();
    void RotateStone(int index, int side);
    void SetSymbolsActive(bool state, float delay, bool withSound);
    bool IsTurning() const { return _turnRoutine.IsRunning(); }

    void OnPuzzleClicked() override;
    void HandleInputChanged(InputTypes input) override;
    void HandleCancelPressed() override;
    void HandleL1Pressed() override;
    void HandleL2Pressed() override;
    void HandleR1Pressed() override;
    void HandleR2Pressed() override;
    void OnExitClicked() override;
    void CheckCompleted() override;

private:
    engine::Routine IE_RotateStone(int index, int side);
    engine::Routine IE_Complete();
    void ShowStoneOverlay(bool state);

    engine::Coroutine _turnRoutine;
    bool _overlayShown = false;
};
