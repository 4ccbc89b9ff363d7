#pragma once
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/rendering/Renderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

class PuzzleBase;

// One push stone set into a board. Its owning puzzle holds it by value, runs its travel step every
// frame and is told through CheckCompleted when it has settled.
struct StoneButton {
    static constexpr float TravelStepShare = 0.2f;
    static constexpr float SettleTolerance = 0.001f;
    static constexpr float PressedDepth = -0.05f;
    static constexpr const char* EmissionProperty = "_Emission";

    engine::Ref<engine::Transform> myTransform;
    engine::Ref<engine::Button> myButton;
    engine::Ref<engine::RectTransform> mySelection;
    engine::Ref<engine::MeshRenderer> myRenderer;
    engine::Ref<PuzzleBase> myPuzzle;
    engine::Vector3 pressedPosition{0, 0, 0};
    engine::Color normalColor;
    engine::Color pressedColor;
    engine::Color emmisiveColor;
    engine::Color pressedEmmisiveColor;
    int id = 0;
    bool isPressed = false;
    bool isAnimating = false;
    bool canDepress = true;
    bool nonStickable = false;

    void Init(int buttonID, PuzzleBase* puzzle, engine::Color nC, engine::Color pC, engine::Color eC,
              engine::Color pEC, bool depress, bool nonStick);
    // Places the stone at once, down or up, with its colours.
    void InitState(bool pressed);
    // A press request; refused while the owner is solved or not active, or while the stone travels.
    bool OnButtonPressed();
    // The state at once, without travel or sound (restores and resets).
    void SetPressed(bool pressed);
    // One frame of travel; the owner runs it every frame while it is active.
    void Update();
    void SetColor(engine::Color color);

    bool IsPressed() const { return isPressed; }
    int Id() const { return id; }
    engine::MeshRenderer* MyRenderer() const { return myRenderer.Get(); }

    static void Reflect(engine::FieldList<StoneButton, void>& f) {
        f.Field("myTransform", &StoneButton::myTransform)
            .Field("myButton", &StoneButton::myButton)
            .Field("mySelection", &StoneButton::mySelection)
            .Field("isPressed", &StoneButton::isPressed);
    }

private:
    bool HasSettled(float z) const;
};
