#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Text.h"

// Gives a group of auto-sizing texts the size of its tightest member, each time it is enabled.
class TextAutoSizeController : public engine::Behaviour {
    TARNEL_OBJECT(TextAutoSizeController)
public:
    std::vector<engine::Ref<engine::Text>> TextObjects;
    float MaxFontSize = 0;

    void OnEnable() override;
};
