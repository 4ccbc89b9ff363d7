#pragma once
#include "engine/core/Behaviour.h"

// Marks an on-screen control in the scene; it has no behaviour of its own.
class CommonOnScreenControl : public engine::Behaviour {
    TARNEL_OBJECT(CommonOnScreenControl)
};
