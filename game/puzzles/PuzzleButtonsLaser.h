#pragma once
#include "engine/math/Color.h"
#include "engine/rendering/ParticleSystem.h"
#include "game/foundation/RecordCodecs.h"
#include "game/puzzles/PuzzleBase.h"
#include "game/puzzles/StoneButton.h"

#include <vector>

class PuzzleButtonsHelper;

// The pattern board pressed by cannon shots: never entered, switched on and off by its chapter,
// solved when exactly the stones of the pattern are down.
class PuzzleButtonsLaser : public PuzzleBase {
    TARNEL_OBJECT(PuzzleButtonsLaser)
public:
    PuzzleButtonsLaser() { puzzleType = PuzzleType::laser; }

    static constexpr const char* StoneTag = "StoneButton";
    static constexpr float OffDepth = -0.5f;

    engine::Color normalColor;
    engine::Color pressedColor;
    engine::Color emmisiveColor{96.f / 255.f, 96.f / 255.f, 96.f / 255.f, 1};
    engine::Color pressedEmmisiveColor;
    std::vector<bool> code = std::vector<bool>(25, false);
    engine::Ref<PuzzleButtonsHelper> puzzleButtonsHelper;
    engine::Ref<engine::ParticleSystem> _activateParticles;
    std::vector<StoneButton> buttons;

    // The board's own set-up only: it has no puzzle view, help desk or exit marker.
    void Awake() override;
    void Update() override;

    // Switches the board on (shots accepted, display raised) or off (sunk).
    void SetActive(bool state, bool withAnimation, float delay);
    // A shot hit the stone with that id.
    void StoneButtonShot(int id);
    // For the projectile: a hit on a stone (tagged "StoneButton", named by its id) presses it on
    // the board above it; false when the object is no such stone.
    static bool ShootStone(engine::GameObject* hit);
    void SetCompleted();
    void CheckCompleted() override;
    void SetInactiveState(bool inactive, bool animated, float delay) override;

private:
    engine::Routine IE_Activate(bool state, float delay);
    engine::Routine IE_Complete();
    engine::Coroutine _activateRoutine;
};
