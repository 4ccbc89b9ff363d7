/*
 * Moves one stone between its rest and down positions and blends its colours along the way.
 * OnButtonPressed only flips the wanted state and sets isAnimating; Update then does the travel
 * and reports to the owner on arrival. InitState and SetPressed skip the travel, and Init must run
 * first because it supplies the owner, the colours, the down position and the renderer.
 */
#include "game/puzzles/StoneButton.h"

#include "engine/core/GameObject.h"
#include "game/effects/AudioGame.h"
#include "game/effects/AudioManager.h"
#include "game/puzzles/PuzzleBase.h"

#include <cmath>

void StoneButton::Init(int buttonID, PuzzleBase* puzzle, engine::Color nC, engine::Color pC, engine::Color eC,
                       engine::Color pEC, bool depress, bool nonStick) {
    id = buttonID;
    myPuzzle = puzzle;
    normalColor = nC;
    pressedColor = pC;
    emmisiveColor = eC;
    pressedEmmisiveColor = pEC;
    canDepress = depress;
    nonStickable = nonStick;
    pressedPosition = {0, 0, PressedDepth};
    if (auto* t = myTransform.Get()) myRenderer = (t)->gameObject()->GetComponent<engine::MeshRenderer>();
    // isPressed is a reflected field and may already be set here, so such a stone is placed down
    // at once. This has to follow the assignments above, which InitState reads.
    if (isPressed) InitState(true);
}

void StoneButton::InitState(bool pressed) {
    if (auto* t = myTransform.Get())
        t->SetLocalPosition(pressed ? pressedPosition : engine::Vector3{0, 0, 0});
    if (auto* r = myRenderer.Get()) {
        if (auto* m = r->material()) {
            m->SetMainColor(pressed ? pressedColor : normalColor);
            m->SetColor(EmissionProperty, pressed ? pressedEmmisiveColor : emmisiveColor);
        }
    }
}

bool StoneButton::OnButtonPressed() {
    PuzzleBase* owner = myPuzzle.Get();
    // isAnimating serves as the lock against a second press until Update or SetPressed clears it.
    if (!owner || owner->IsCompleted() || !owner->IsActive() || isAnimating) return false;
    AudioManager* audio = AudioManager::Instance();
    AudioGame* sounds = AudioGame::Instance();
    if (audio && sounds) audio->PlayEffect(sounds->puzzleSlotClick);
    isAnimating = true;
    // The state changes when travel starts, so IsPressed reports where the stone is heading, not
    // where it is.
    isPressed = !isPressed;
    return true;
}

void StoneButton::SetPressed(bool pressed) {
    // Ends any travel in progress, so Update does not go on to call CheckCompleted for a state
    // that was set directly.
    isAnimating = false;
    isPressed = pressed;
    InitState(pressed);
}

bool StoneButton::HasSettled(float z) const {
    if (isPressed) return std::abs(z - PressedDepth) < SettleTolerance || z == PressedDepth;
    return canDepress && (std::abs(z) < SettleTolerance || z == 0);
}

void StoneButton::Update() {
    if (!isAnimating) return;
    auto* t = myTransform.Get();
    if (!t) return;
    const engine::Vector3 target = isPressed ? pressedPosition : engine::Vector3{0, 0, 0};
    // Between the rest and the down position the spherical step is the plain share of the way.
    t->SetLocalPosition(engine::Lerp(t->localPosition(), target, TravelStepShare));
    if (auto* r = myRenderer.Get()) {
        if (auto* m = r->material()) {
            m->SetMainColor(engine::Color::Lerp(m->GetMainColor(), isPressed ? pressedColor : normalColor,
                                                TravelStepShare));
            m->SetColor(EmissionProperty,
                        engine::Color::Lerp(m->GetColor(EmissionProperty),
                                            isPressed ? pressedEmmisiveColor : emmisiveColor,
                                            TravelStepShare));
        }
    }
    if (!HasSettled(t->localPosition().z)) return;
    // A nonStickable stone turns round at the bottom: isAnimating stays set, so the next frames
    // carry it back up, and the owner is not told about the down position.
    if (nonStickable && isPressed) {
        isPressed = false;
        return;
    }
    // Cleared before the call, so the owner sees a stone at rest and nothing here overwrites what
    // it does in response.
    isAnimating = false;
    if (PuzzleBase* owner = myPuzzle.Get()) owner->CheckCompleted();
}

// Changes the main colour only, and the next InitState or travel step replaces or blends it away.
void StoneButton::SetColor(engine::Color color) {
    if (auto* r = myRenderer.Get()) {
        if (auto* m = r->material()) m->SetMainColor(color);
    }
}
