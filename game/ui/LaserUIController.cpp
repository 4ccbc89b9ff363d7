/*
 * Turns keys, pad and touch into turn and exit events for whoever listens. Keys and pad send
 * pointer events to the hold buttons, while LeftDown and its siblings raise the public events as
 * long as the overlay is active. SetActive decides which hints show, and Update sets the alpha
 * from the player's distance before it reads input.
 */
#include "game/ui/LaserUIController.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "game/input/InputManager.h"
#include "game/input/PlayerController.h"
#include "game/ui/CustomCursor.h"

namespace {

using engine::Input;
using engine::KeyCode;

InputTypes CurrentInput() {
    InputManager* input = InputManager::Instance();
    // Without an input manager keyboard and mouse is assumed, so the overlay opens with key hints
    // and no touch parts.
    return input ? input->CurrentInput() : InputTypes::KeyboardAndMouse;
}

bool PadDown(SimpleJoystickButton b) {
    InputManager* input = InputManager::Instance();
    return input && input->GetButtonPressed(b);
}

bool PadUp(SimpleJoystickButton b) {
    InputManager* input = InputManager::Instance();
    return input && input->GetButtonUp(b);
}

void SetActive(const engine::Ref<engine::GameObject>& go, bool state) {
    if (engine::GameObject* g = go.Get()) g->SetActive(state);
}

// What a finger does to a hold button: over it, then down; or up.
void SendPress(const engine::Ref<engine::GameObject>& button) {
    engine::GameObject* go = button.Get();
    if (!go) return;
    engine::PointerEventData data;
    engine::ExecuteEvents::Execute<engine::IPointerEnterHandler>(
        go, data, &engine::IPointerEnterHandler::OnPointerEnter);
    engine::ExecuteEvents::Execute<engine::IPointerDownHandler>(go, data,
                                                                &engine::IPointerDownHandler::OnPointerDown);
}

void SendRelease(const engine::Ref<engine::GameObject>& button) {
    engine::GameObject* go = button.Get();
    if (!go) return;
    engine::PointerEventData data;
    engine::ExecuteEvents::Execute<engine::IPointerUpHandler>(go, data,
                                                              &engine::IPointerUpHandler::OnPointerUp);
}

} // namespace

TARNEL_REGISTER(LaserUIController, engine::Behaviour) {
    t.Field("_canvasGroup", &LaserUIController::_canvasGroup)
        .Field("_follow", &LaserUIController::_follow)
        .Field("_isVisibilityDistanceBased", &LaserUIController::_isVisibilityDistanceBased)
        .Field("_alphaDistance", &LaserUIController::_alphaDistance)
        .Field("_keyA", &LaserUIController::_keyA)
        .Field("_keyLeft", &LaserUIController::_keyLeft)
        .Field("_keyD", &LaserUIController::_keyD)
        .Field("_keyRight", &LaserUIController::_keyRight)
        .Field("_touch", &LaserUIController::_touch)
        .Field("_leftButton", &LaserUIController::_leftButton)
        .Field("_rightButton", &LaserUIController::_rightButton);
    t.Method("LeftDown", &LaserUIController::LeftDown)
        .Method("LeftUp", &LaserUIController::LeftUp)
        .Method("RightDown", &LaserUIController::RightDown)
        .Method("RightUp", &LaserUIController::RightUp)
        .Method("ExitClicked", &LaserUIController::ExitClicked)
        .Method("ExitEnter", &LaserUIController::ExitEnter)
        .Method("ExitExit", &LaserUIController::ExitExit)
        .Method("Disable", &LaserUIController::Disable);
}

void LaserUIController::SetActive(bool state, engine::Transform* objectToFollow) {
    if (engine::CanvasGroup* group = _canvasGroup.Get()) {
        group->interactable = state;
        group->blocksRaycasts = state;
    }
    if (UIFollow* follow = _follow.Get()) {
        // The target is passed on even when null, so closing with null also drops the followed
        // object.
        follow->SetObjectToFollow(objectToFollow);
        follow->SetEnabled(state);
    }
    _isActive = state;
    const bool touch = CurrentInput() == InputTypes::Touch;
    if (!touch) {
        // The hints follow the keys the player has used more. A tie goes to the arrows: 0 against
        // 0 shows arrows, 3 letter presses against 2 arrow presses show A and D. The choice is
        // made only here, so hints do not swap while the overlay stays open. For touch the key
        // hints are left as they were.
        const bool letters = _arrowsCount < _wsadCount;
        ::SetActive(_keyA, letters);
        ::SetActive(_keyD, letters);
        ::SetActive(_keyLeft, !letters);
        ::SetActive(_keyRight, !letters);
    }
    for (const auto& go : _touch)
        ::SetActive(go, touch);
}

void LaserUIController::LeftDown() {
    if (_isActive) OnLeftDown.Invoke();
}

void LaserUIController::LeftUp() {
    // A release that arrives after closing is dropped here, which is why Disable raises the
    // releases itself while the flag is still set.
    if (_isActive) OnLeftUp.Invoke();
}

void LaserUIController::RightDown() {
    if (_isActive) OnRightDown.Invoke();
}

void LaserUIController::RightUp() {
    if (_isActive) OnRightUp.Invoke();
}

void LaserUIController::ExitClicked() {
    if (_isActive) OnExitClicked.Invoke();
}

void LaserUIController::ExitEnter() {
    if (CustomCursor* cursor = CustomCursor::Instance(); cursor && _isActive)
        cursor->SetExitCursorActive(true);
}

void LaserUIController::ExitExit() {
    if (CustomCursor* cursor = CustomCursor::Instance(); cursor && _isActive)
        cursor->SetExitCursorActive(false);
}

void LaserUIController::Disable() {
    // Which side is held is not recorded, so both releases are raised. This has to come before
    // SetActive clears the flag and the target.
    if (_isActive) {
        OnRightUp.Invoke();
        // A handler of the release may already have closed the overlay.
        if (_isActive) OnLeftUp.Invoke();
    }
    SetActive(false, nullptr);
    // Done whether or not the overlay was active, because ExitExit ignores the pointer once
    // _isActive is false and could not take the exit cursor away.
    if (CustomCursor* cursor = CustomCursor::Instance()) cursor->SetExitCursorActive(false);
}

void LaserUIController::SetObjectToFollow(engine::Transform* target) {
    if (UIFollow* follow = _follow.Get()) follow->SetObjectToFollow(target);
}

float LaserUIController::Visibility() const {
    if (!_isVisibilityDistanceBased) return 1;
    UIFollow* follow = _follow.Get();
    engine::Transform* target = follow ? follow->ObjectToFollow() : nullptr;
    PlayerController* players = PlayerController::Instance();
    engine::Transform* player = players ? players->PlayerTransform() : nullptr;
    // With nothing to measure between, the overlay counts as out of reach and stays invisible.
    if (!target || !player) return 0;
    const float d = glm::distance(player->position(), target->position());
    // With a distance of 2, a player at 2 or farther gives 0, at 1.5 about 0.33 and at 1 gives 1;
    // at 0.5 it gives 3, so the caller has to clamp. The lower bound of 0.01 prevents a division
    // by zero, and std::clamp needs _alphaDistance to be no smaller than that.
    return std::abs(1 - _alphaDistance / std::clamp(d, 0.01f, _alphaDistance));
}

void LaserUIController::CountKeys() {
    if (Input::GetKeyDown(KeyCode::A) || Input::GetKeyDown(KeyCode::W) || Input::GetKeyDown(KeyCode::D) ||
        Input::GetKeyDown(KeyCode::S))
        ++_wsadCount;
    if (Input::GetKeyDown(KeyCode::LeftArrow) || Input::GetKeyDown(KeyCode::RightArrow) ||
        Input::GetKeyDown(KeyCode::UpArrow) || Input::GetKeyDown(KeyCode::DownArrow))
        ++_arrowsCount;
}

void LaserUIController::Update() {
    // The blend starts from 0 and not from the current alpha, so closing blanks the overlay on the
    // next update; only distance makes it fade gradually.
    if (engine::CanvasGroup* group = _canvasGroup.Get())
        group->alpha = engine::Lerp(0.0f, _isActive ? 1.0f : 0.0f, engine::Clamp01(Visibility()));
    // Counted before the active check, so keys pressed while the overlay is closed also decide
    // which hints its next opening shows.
    CountKeys();
    if (!_isActive) return;
    using B = SimpleJoystickButton;
    // Read once, since both the button events and the direct calls below use the same four states.
    const bool padLeftDown = PadDown(B::Left), padRightDown = PadDown(B::Right);
    const bool padLeftUp = PadUp(B::Left), padRightUp = PadUp(B::Right);
    // Left is tested first, so when both sides go down in one frame only left is pressed.
    if (Input::GetKeyDown(KeyCode::A) || Input::GetKeyDown(KeyCode::LeftArrow) || padLeftDown)
        SendPress(_leftButton);
    else if (Input::GetKeyDown(KeyCode::D) || Input::GetKeyDown(KeyCode::RightArrow) || padRightDown)
        SendPress(_rightButton);
    // Presses and releases are tested apart, so pressing D and letting go of A in the same frame
    // sends both.
    if (Input::GetKeyUp(KeyCode::A) || Input::GetKeyUp(KeyCode::LeftArrow) || padLeftUp)
        SendRelease(_leftButton);
    else if (Input::GetKeyUp(KeyCode::D) || Input::GetKeyUp(KeyCode::RightArrow) || padRightUp)
        SendRelease(_rightButton);
    // The pad also calls straight through, so its presses arrive twice; the catcher's handlers only set
    // a turning direction.
    if (padLeftDown)
        OnLeftDown.Invoke();
    else if (padRightDown)
        OnRightDown.Invoke();
    if (padLeftUp)
        OnLeftUp.Invoke();
    else if (padRightUp)
        OnRightUp.Invoke();
    // Exit comes last, so a turn release in the same frame reaches its listeners first.
    if (PadDown(B::Circle)) OnExitClicked.Invoke();
}
