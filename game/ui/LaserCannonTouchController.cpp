/*
 * Shows and hides the cannon's touch controls and passes button clicks on as events. SetActive
 * switches input at once, picks the side and stores _isActive; Update then eases the group's alpha
 * toward that flag, so the controls stop taking touches before they have faded from sight.
 */
#include "game/ui/LaserCannonTouchController.h"

#include "game/foundation/GameSettings.h"

TARNEL_REGISTER(LaserCannonTouchController, Behaviour) {
    t.Field("_canvasGroup", &LaserCannonTouchController::_canvasGroup)
        .Field("_buttonsLeft", &LaserCannonTouchController::_buttonsLeft)
        .Field("_buttonsRight", &LaserCannonTouchController::_buttonsRight)
        .Field("_touchpadLeft", &LaserCannonTouchController::_touchpadLeft)
        .Field("_touchpadRight", &LaserCannonTouchController::_touchpadRight)
        .Field("_exitButtons", &LaserCannonTouchController::_exitButtons)
        .Field("_touchpadLeftEffect", &LaserCannonTouchController::_touchpadLeftEffect)
        .Field("_touchpadRightEffect", &LaserCannonTouchController::_touchpadRightEffect)
        .Field("_canvasEffect", &LaserCannonTouchController::_canvasEffect);
    t.Method("FireClicked", &LaserCannonTouchController::FireClicked)
        .Method("ExitClicked", &LaserCannonTouchController::ExitClicked);
}

namespace {
void Show(const engine::Ref<engine::GameObject>& go, bool state) {
    if (engine::GameObject* g = go.Get()) g->SetActive(state);
}
} // namespace

void LaserCannonTouchController::SetActive(bool state, bool instant) {
    if (engine::CanvasGroup* group = _canvasGroup.Get()) {
        group->interactable = state;
        group->blocksRaycasts = state;
    }
    if (UIAlpha* fade = _canvasEffect.Get()) {
        if (instant)
            state ? fade->ResetToEnd() : fade->ResetToStart();
        else
            state ? fade->PlayForward() : fade->PlayBackwards();
    }
    _isActive = state;
    GameSettings* settings = GameSettings::Instance();
    // The side is read again on every call, so a changed option takes effect the next time the
    // controls open or close. Without settings the left side is used.
    const bool switched = settings && settings->saveData.options.isControlsSwitched;
    Show(_buttonsLeft, !switched);
    Show(_touchpadLeft, !switched);
    Show(_buttonsRight, switched);
    Show(_touchpadRight, switched);
    // Closing turns the exit buttons back on, so hiding them during one use does not carry over
    // into the next.
    if (!state) {
        SetExitButtonsActive(true);
        return;
    }
    // An instant opening resets the hints of both pads; otherwise only the hint on the chosen side
    // plays.
    if (instant) {
        if (UIAlpha* hint = _touchpadLeftEffect.Get()) hint->ResetToStart();
        if (UIAlpha* hint = _touchpadRightEffect.Get()) hint->ResetToStart();
    } else if (UIAlpha* hint = (switched ? _touchpadRightEffect : _touchpadLeftEffect).Get()) {
        hint->Play(TouchpadHintDelay, false, {}, {}, false);
    }
}

void LaserCannonTouchController::SetExitButtonsActive(bool state) {
    for (const auto& button : _exitButtons)
        Show(button, state);
}

void LaserCannonTouchController::Update() {
    engine::CanvasGroup* group = _canvasGroup.Get();
    if (!group) return;
    const float target = _isActive ? 1.0f : 0.0f;
    // Each frame closes 15% of the remaining gap: opening from 0 gives 0.15, then 0.2775.
    group->alpha += (target - group->alpha) * AlphaFollow;
}
