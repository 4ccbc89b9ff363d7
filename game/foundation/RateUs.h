/*
 * Declares the click handler, which takes whether it was pressed in the menu.
 */
#pragma once
#include "engine/core/Behaviour.h"

// The rating button.
class RateUs : public engine::Behaviour {
    TARNEL_OBJECT(RateUs)
public:
    void OnRateUsClicked(bool inMenu);
};
