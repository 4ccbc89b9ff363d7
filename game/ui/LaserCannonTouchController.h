#pragma once
#include <vector>

#include "engine/core/Event.h"
#include "engine/ui/Canvas.h"
#include "game/foundation/Singleton.h"
#include "game/ui/UIAlpha.h"

// The laser cannon's touch overlay: a fire and an exit button and a look pad on the side the player
// chose, fading in and out with the cannon's controls.
class LaserCannonTouchController : public Singleton<LaserCannonTouchController> {
    TARNEL_OBJECT(LaserCannonTouchController)
public:
    static constexpr float AlphaFollow = 0.15f;
    static constexpr float TouchpadHintDelay = 3;

    engine::Action OnFireClicked;
    engine::Action OnExitClicked;
    engine::Ref<engine::CanvasGroup> _canvasGroup;
    engine::Ref<engine::GameObject> _buttonsLeft;
    engine::Ref<engine::GameObject> _buttonsRight;
    engine::Ref<engine::GameObject> _touchpadLeft;
    engine::Ref<engine::GameObject> _touchpadRight;
    std::vector<engine::Ref<engine::GameObject>> _exitButtons;
    engine::Ref<UIAlpha> _touchpadLeftEffect;
    engine::Ref<UIAlpha> _touchpadRightEffect;
    engine::Ref<UIAlpha> _canvasEffect;

    void SetActive(bool state, bool instant = false);
    void SetExitButtonsActive(bool state);
    void FireClicked() { OnFireClicked.Invoke(); }
    void ExitClicked() { OnExitClicked.Invoke(); }
    bool IsActive() const { return _isActive; }

    void Update() override;

private:
    bool _isActive = false;
};
