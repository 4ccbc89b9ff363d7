#pragma once
#include "engine/core/Behaviour.h"

namespace MyNamespace {

// The two social buttons of the settings panel.
class Social : public engine::Behaviour {
    TARNEL_OBJECT(Social)
public:
    void OnTwitterClicked();
    void OnInstagramClicked();
};

} // namespace MyNamespace
