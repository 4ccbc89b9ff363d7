#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Random.h"
#include "game/world/Switch.h"

// A floor-switch puzzle made of linked switches: scrambled from all on when the scene starts, solved
// the first time the player has stepped them all on again.
class PuzzleSwitchesLinker : public engine::Behaviour {
    TARNEL_OBJECT(PuzzleSwitchesLinker)
public:
    std::vector<engine::Ref<Switch>> _switches;
    engine::Action OnCompleted;
    bool _isCompleted = false;

    void Start() override;

    void GenerateSolution() { GenerateSolution(engine::Random::Shared()); }
    void GenerateSolution(engine::RandomGenerator& random);
    bool IsCompleted() const;
    void CheckCompleted();
    // Restores a solved puzzle: every switch on and locked.
    void SetCompleted();
};
