#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/foundation/RecordCodecs.h"

#include <vector>

// Shows a push-stone pattern in the world by scaling its parts in one after another.
class PuzzleButtonsHelper : public engine::Behaviour {
    TARNEL_OBJECT(PuzzleButtonsHelper)
public:
    static constexpr float Stagger = 0.1f;

    std::vector<engine::Ref<engine::Transform>> buttons;
    std::vector<bool> code;

    void ShowHint(float delay);
};
