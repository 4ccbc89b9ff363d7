#pragma once
#include "engine/core/Behaviour.h"

// Goes back to the main menu once, a set time after it is enabled (the credits scene's own timer).
class LoadMenu : public engine::Behaviour {
    TARNEL_OBJECT(LoadMenu)
public:
    float _delay = 0;

    void Update() override;

private:
    float _timer = 0;
};
