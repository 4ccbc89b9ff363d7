#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

// Shows a press order in the world: the number model of each order position stands at the place of
// the stone pressed at that position (the stone with id k has its place at index k - 1).
class SequenceHints : public engine::Behaviour {
    TARNEL_OBJECT(SequenceHints)
public:
    std::vector<engine::Ref<engine::Transform>> _positions;
    std::vector<engine::Ref<engine::Transform>> _numbers;

    void SetSequenceHints(const std::vector<int>& sequence);
};
