/*
 * Opens and closes the catcher's close-up mode. A click or tap whose ray meets one of the
 * catcher's colliders opens it, and the overlay's exit event closes it. Opening hooks the overlay
 * and input events and starts a camera pan; closing unhooks them and pans back. Both directions
 * share one pan handle, so a new pan stops the one before it. The pan in stores the view's pose,
 * which the pan out needs as its goal. Player control is taken away when a pan starts and given
 * back at the end of a pan out.
 */
#include "game/world/LaserCatcher.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/rendering/Camera.h"
#include "game/input/InputManager.h"
#include "game/input/PlayerController.h"
#include "game/input/SightRay.h"
#include "game/ui/CustomCursor.h"
#include "game/ui/GameGUI.h"
#include "game/ui/GamepadUIController.h"
#include "game/ui/LaserUIController.h"

// The close-up controls: taking the head's turn from the player's view and giving it back.

void LaserCatcher::ClickTest() {
    if (GameGUI* gui = GameGUI::Instance(); gui && gui->IsPaused()) return;
    if (!_isInRange) return;
    InputManager* input = InputManager::Instance();
    // Touch is left to OnTapped, which gets a screen position of its own.
    if (!input || input->CurrentInput() == InputTypes::Touch) return;
    const bool pressed =
        engine::Input::GetMouseButtonDown(0) || input->GetButtonPressed(SimpleJoystickButton::Cross);
    if (!pressed) return;
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    // The aim is the middle of the view: a 1920 by 1080 camera gives (960, 540). Trigger colliders
    // count as hits here, unlike in OnTapped.
    const engine::Vector3 centre{cam->pixelWidth() * 0.5f, cam->pixelHeight() * 0.5f, 0};
    if (RayHitsMe(centre, false)) ActivateControls();
}

void LaserCatcher::OnTapped(engine::Vector3 screenPosition) {
    // Taps are ignored while the controls are open; another pan in would overwrite the stored
    // player pose with the close-up one.
    if (!_isInRange || _controlsActive || _isPermanent) return;
    if (RayHitsMe(screenPosition, true)) ActivateControls();
}

bool LaserCatcher::RayHitsMe(const engine::Vector3& screenPoint, bool solidOnly) const {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return false;
    return SightRay::MeetsFirst(cam->ScreenPointToRay(screenPoint), [&](const engine::Collider* hit) {
        // Without this a tap on the control zone's trigger volume would count as a tap on the
        // catcher's body.
        if (solidOnly && hit->isTrigger) return false;
        return std::any_of(_myCollider.begin(), _myCollider.end(),
                           [&](const engine::Ref<engine::Collider>& c) { return c.Get() == hit; });
    });
}

void LaserCatcher::ActivateControls() {
    // Refusing comes before any state changes, so there is nothing to undo.
    if (PlayerController* player = PlayerController::Instance(); player && player->IsHoldingItem()) return;
    _isInRange = true;
    // Must be set before HandleInputChanged runs below, which shows the gamepad panel only while
    // this flag is true.
    _controlsActive = true;
    if (LaserUIController* overlay = LaserUIController::Instance()) {
        SubscribeOverlay();
        overlay->SetActive(true, _uiPivot.Get());
    }
    if (InputManager* input = InputManager::Instance()) {
        // Removing first keeps a single subscription when the controls are activated again. The
        // direct call then applies the current device without waiting for the event.
        input->OnInputChanged.Remove(this, &LaserCatcher::HandleInputChanged);
        input->OnInputChanged.Add(this, &LaserCatcher::HandleInputChanged);
        HandleInputChanged(input->CurrentInput());
    }
    StopCoroutine(_pan);
    _pan = StartCoroutine(IE_PanCamera(true));
    if (CustomCursor* cursor = CustomCursor::Instance()) cursor->Visible(true);
    if (GameGUI* gui = GameGUI::Instance()) gui->IsSolvingPuzzle(true);
}

void LaserCatcher::DeactivateControls() {
    // A repeated call ends here and starts no second pan out.
    if (!_controlsActive) return;
    StopGrind();
    _rotationDirection = 0;
    _currentRotation = 0;
    _controlsActive = false;
    // The scene may be unloading: only managers that still exist are told.
    if (LaserUIController::IsCreated()) {
        UnsubscribeOverlay();
        LaserUIController::Instance()->SetActive(false, nullptr);
    }
    if (InputManager::IsCreated())
        InputManager::Instance()->OnInputChanged.Remove(this, &LaserCatcher::HandleInputChanged);
    if (GamepadUIController::IsCreated()) GamepadUIController::Instance()->SetActive(false, false);
    // The pan is a coroutine on this object, so it is started only while the object is alive and
    // active.
    if (!IsBeingDestroyed() && gameObject()->activeInHierarchy()) {
        StopCoroutine(_pan);
        _pan = StartCoroutine(IE_PanCamera(false));
    }
    if (CustomCursor::IsCreated()) CustomCursor::Instance()->Visible(false);
    if (GameGUI::IsCreated()) GameGUI::Instance()->IsSolvingPuzzle(false);
}

void LaserCatcher::SubscribeOverlay() {
    LaserUIController* overlay = LaserUIController::Instance();
    // Dropping old subscriptions first keeps one press from running its handler twice.
    UnsubscribeOverlay();
    overlay->OnRightDown.Add(this, &LaserCatcher::StartRotateRight);
    overlay->OnLeftDown.Add(this, &LaserCatcher::StartRotateLeft);
    overlay->OnRightUp.Add(this, &LaserCatcher::StopRotate);
    overlay->OnLeftUp.Add(this, &LaserCatcher::StopRotate);
    overlay->OnExitClicked.Add(this, &LaserCatcher::DeactivateControls);
}

void LaserCatcher::UnsubscribeOverlay() {
    LaserUIController* overlay = LaserUIController::Instance();
    overlay->OnRightDown.Remove(this, &LaserCatcher::StartRotateRight);
    overlay->OnLeftDown.Remove(this, &LaserCatcher::StartRotateLeft);
    overlay->OnRightUp.Remove(this, &LaserCatcher::StopRotate);
    overlay->OnLeftUp.Remove(this, &LaserCatcher::StopRotate);
    overlay->OnExitClicked.Remove(this, &LaserCatcher::DeactivateControls);
}

void LaserCatcher::HandleInputChanged(InputTypes input) {
    GamepadUIController* pad = GamepadUIController::Instance();
    if (!pad) return;
    const bool show = input == InputTypes::Gamepad && _controlsActive;
    // Reached on a device change and on activation, so the panel follows both the device and the
    // mode.
    pad->SetActive(show, false);
    pad->SetSelection(nullptr, engine::Vector2(0, 0));
    if (_showTutorial) pad->SetHelpVisibleState(LaserHelpType, show);
}

engine::Routine LaserCatcher::IE_PanCamera(bool panIn) {
    PlayerController* player = PlayerController::Instance();
    engine::Ref<FirstPersonController> fps = player ? player->controller.Get() : nullptr;
    engine::Camera* cam = fps ? fps->M_Camera() : nullptr;
    engine::Ref<engine::Transform> view = cam ? cam->transform() : nullptr;
    engine::Ref<engine::Transform> target = _cameraTarget;
    if (!view || !target) co_return;
    _isPanning = true;
    player->SetControlsState(false, true);
    // These ends suit the pan out, from the camera target to the stored pose; a pan in replaces
    // all four below.
    engine::Vector3 fromPos = target->position(), toPos = _originalPosition;
    engine::Quaternion fromRot = target->rotation(), toRot = _originalRotation;
    if (panIn) {
        fromPos = view->position();
        fromRot = view->rotation();
        // Has to be saved before the loop moves the view, or the way back would be lost.
        _originalPosition = fromPos;
        _originalRotation = fromRot;
        if (GameGUI* gui = GameGUI::Instance()) {
            gui->_originalCameraPosition = fromPos;
            gui->_originalCameraRotation = fromRot;
        }
        toPos = target->position();
        toRot = target->rotation();
    }
    float t = 0;
    while (t < 1) {
        // With PanDuration at 0.5, a frame of 0.1 s adds 0.2, so about five such frames finish the
        // pan. The last step may pass 1, as 0.9 + 0.2 = 1.1 does; clamping k stops the view at its
        // goal.
        t += engine::Engine::Current().clock().deltaTime / PanDuration;
        GameGUI* gui = GameGUI::Instance();
        const float k = std::clamp(gui ? gui->lerpCurve.Evaluate(t) : t, 0.0f, 1.0f);
        if (engine::Transform* v = view.Get())
            v->SetPositionAndRotation(engine::Lerp(fromPos, toPos, k), engine::Lerp(fromRot, toRot, k));
        co_await engine::WaitForEndOfFrame();
    }
    engine::Transform* v = view.Get();
    // The view hangs under the camera target during the close-up and goes back under the player's
    // controller afterwards.
    if (v && panIn && target)
        v->SetParent(target.Get(), true);
    else if (v && !panIn && fps)
        v->SetParent(fps->transform(), true);
    _isPanning = false;
    if (!panIn && PlayerController::IsCreated()) PlayerController::Instance()->SetControlsState(true, true);
}
