#pragma once
#include <vector>

#include "engine/math/Color.h"
#include "engine/ui/Selectable.h"
#include "game/effects/MeshColorLerp.h"
#include "game/puzzles/PuzzleBase.h"
#include "game/puzzles/StoneButton.h"

class PuzzleSequenceLinker;

// One station of a press sequence spread over a chapter: a few stones that stay down once pressed.
// Every press that lands is reported to the linker, which judges the order for all its stations.
class PuzzleSequence : public PuzzleBase {
    TARNEL_OBJECT(PuzzleSequence)
public:
    static constexpr float GlowDelay = 0.4f;
    static constexpr float ExitDelay = 0.5f;

    engine::Ref<PuzzleSequenceLinker> puzzleSequenceLinker;
    engine::Color normalColor = engine::Color::White();
    engine::Color pressedColor = engine::Color::White();
    engine::Color emmisiveColor{0.3764706f, 0.3764706f, 0.3764706f, 1};
    engine::Color pressedEmmisiveColor = engine::Color::White();
    std::vector<int> buttonIDs;
    engine::Ref<MeshColorLerp> _colorSuccessEffect;
    // Top to bottom for the gamepad.
    std::vector<StoneButton> buttons;
    engine::Action OnButtonPressed;
    engine::Vector3 _gridSelectionOffset{-0.1f, 0, 0};
    engine::Vector2 _gridSelectionAdjust{22, 22};
    bool _localSelectionOfset = false;
    std::vector<int> _pressedSequence;
    std::vector<int> _pressedQueue;
    int _selectedPos = 0;

    PuzzleSequence() { puzzleType = PuzzleType::sequence; }

    void Awake() override;
    void Update() override;

    void InitButtons();
    void StoneButtonPressed(engine::Button* button);
    void SetCompleted();
    void Reset();
    // Completes the station at once: flagged solved, then the completion routine.
    void Complete();

    void HandleInputChanged(InputTypes input) override;
    void HandleLeftPressed() override;
    void HandleRightPressed() override;
    void HandleUpPressed() override;
    void HandleDownPressed() override;
    void HandleCrossPressed() override;
    void HandleCancelPressed() override;
    void OnExitClicked() override;
    void CheckCompleted() override;
    void SetInactiveState(bool inactive, bool animated, float delay) override;

    bool HasSelection() const { return _selected >= 0; }

private:
    void Select(int p);
    bool AllDown() const;
    engine::Routine IE_Complete();
    engine::Routine IE_ExitDelayed();
    engine::Routine IE_UpdateInactiveState(bool inactive, bool animated, float delay);

    int _selected = -1;
};
