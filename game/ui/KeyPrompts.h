#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

// The keys for what the pointer cannot reach with keyboard and mouse, at the foot of the screen:
// leaving a puzzle view and taking its help desk's help, firing and leaving the laser cannon's sight,
// and in first person, where the pointer is locked, asking for the hint on offer.
class KeyPrompts : public engine::Behaviour {
    TARNEL_OBJECT(KeyPrompts)
public:
    static constexpr const char* Separator = "     ";

    engine::Ref<engine::Text> _text;

    // The prompt for this moment, localized; empty when none applies.
    static std::string Current();

    int ExecutionOrder() const override { return 9000; }
    void LateUpdate() override;
};
