#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "game/ui/UIAlpha.h"

// The credits scene's menu button: usable only after the first 4 s, then fades the screen and goes back
// to the main menu.
class GoToMenuDelayed : public engine::Behaviour {
    TARNEL_OBJECT(GoToMenuDelayed)
public:
    static constexpr float ButtonDelay = 4;

    engine::Ref<engine::Button> _menuButton;
    engine::Ref<UIAlpha> _fade;

    void Update() override;
    void GoToMenu();

private:
    float _timer = 0;
};
