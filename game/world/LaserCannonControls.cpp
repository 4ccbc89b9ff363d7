/*
 * Takes the camera into the cannon's sight and back. The player gets in by entering the zone, by a
 * click or Cross at the screen's centre, or by a tap on the body; all three end in
 * ActivateControls, which sets the flags, blocks the player's controller and starts the fly-in.
 * DeactivateControls undoes this and flies back to the pose stored on the way in. IsActive marks
 * the cannon as taken, _controlsActive lets Update steer it, and _isPanning holds Update off while
 * the camera is in flight.
 */
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/rendering/Camera.h"
#include "game/effects/MaterialSlots.h"
#include "game/input/InputManager.h"
#include "game/input/PlayerController.h"
#include "game/input/SightRay.h"
#include "game/input/TapManager.h"
#include "game/ui/CustomCursor.h"
#include "game/ui/GameGUI.h"
#include "game/ui/LaserCannonTouchController.h"
#include "game/world/LaserCannon.h"

// The cannon's close-up controls: taking the view into its sight and giving it back.

void LaserCannon::OnTriggerEnter(engine::Collider* other) {
    if (!other || !other->CompareTag("Player")) return;
    SubscribeTap();
    // _isInRange is still false on a fresh entry, so walking in takes the cannon at once. After an
    // exit inside the zone it stays true, and the player has to click or tap to get in again.
    if (_isInteractable && !_isInRange) ActivateControls();
}

void LaserCannon::OnTriggerStay(engine::Collider* other) {
    // Set here and not on entering, because OnTriggerEnter needs to see the old value. A cannon
    // that becomes interactable while the player already stands in the zone therefore waits for a
    // click or tap.
    if (other && other->CompareTag("Player")) _isInRange = true;
}

void LaserCannon::OnTriggerExit(engine::Collider* other) {
    if (!other || !other->CompareTag("Player")) return;
    UnsubscribeTap();
    _isInRange = false;
    // Update would darken the shell only in its next unpaused frame; here it goes dark with the
    // exit itself.
    SetHighlighted(false);
    if (_controlsActive) DeactivateControls();
}

void LaserCannon::SubscribeTap() {
    if (TapManager* taps = TapManager::Instance()) {
        // Removing first keeps a single subscription when the zone is entered twice without an
        // exit; otherwise one tap would be handled twice.
        taps->OnTap.Remove(this, &LaserCannon::OnTapped);
        taps->OnTap.Add(this, &LaserCannon::OnTapped);
    }
}

void LaserCannon::UnsubscribeTap() {
    // IsCreated is asked first because this also runs from OnDestroy, when the manager may be
    // gone.
    if (TapManager::IsCreated()) TapManager::Instance()->OnTap.Remove(this, &LaserCannon::OnTapped);
}

void LaserCannon::ClickTest() {
    if (!_isInRange || IsActive) return;
    InputManager* input = InputManager::Instance();
    // Touch is left to OnTapped, which knows where the finger was; this test can only use the
    // screen's centre.
    if (!input || input->CurrentInput() == InputTypes::Touch) return;
    if (!engine::Input::GetMouseButtonDown(0) && !input->GetButtonPressed(SimpleJoystickButton::Cross))
        return;
    engine::Camera* cam = engine::Camera::main();
    // The look holds the pointer, so the aim is the middle of the screen: pixel 960, 540 on a 1920
    // by 1080 view.
    if (cam && RayHitsMe({cam->pixelWidth() * 0.5f, cam->pixelHeight() * 0.5f, 0})) ActivateControls();
}

void LaserCannon::OnTapped(engine::Vector3 screenPosition) {
    // Taps arrive by event and not through Update, so the interactable and pause checks that
    // Update makes for ClickTest are repeated here.
    if (!_isInRange || _controlsActive || IsActive || !_isInteractable) return;
    if (GameGUI* gui = GameGUI::Instance(); gui && gui->IsPaused()) return;
    if (RayHitsMe(screenPosition)) ActivateControls();
}

bool LaserCannon::RayHitsMe(const engine::Vector3& screenPoint) const {
    engine::Camera* cam = engine::Camera::main();
    const engine::Collider* target = _myCollider.Get();
    if (!cam || !target) return false;
    // Matches _myCollider by identity; another collider of the same cannon does not count as a
    // hit.
    return SightRay::MeetsFirst(cam->ScreenPointToRay(screenPoint),
                                [target](const engine::Collider* c) { return c == target; });
}

void LaserCannon::UpdateHighlight() {
    bool takeable = _isInRange && !IsActive;
    // ActivateControls refuses a player who holds an item, so the shell must not promise
    // otherwise.
    if (PlayerController* player = PlayerController::Instance(); player && player->IsHoldingItem())
        takeable = false;
    // A finger may tap the cannon wherever it shows; a click or Cross goes where the crosshair points.
    InputManager* input = InputManager::Instance();
    engine::Camera* cam = engine::Camera::main();
    if (takeable && !(input && input->CurrentInput() == InputTypes::Touch))
        takeable = cam && RayHitsMe({cam->pixelWidth() * 0.5f, cam->pixelHeight() * 0.5f, 0});
    SetHighlighted(takeable);
}

void LaserCannon::SetHighlighted(bool state) {
    // Update calls this every frame; the early return keeps the material from being written unless
    // the state changes.
    if (state == _isHighlighted) return;
    _isHighlighted = state;
    MaterialSlots::SetFloat(_selectionMesh.Get(), 1, "_RimGlow", state ? HighlightGlow : 0.0f);
}

void LaserCannon::SetZonesEnabled(bool state) {
    for (const auto& zone : _lookSensitivityZones)
        if (engine::Collider* c = zone.Get()) c->SetEnabled(state);
}

namespace {
// One slot shared by all cannons. It is not cleared on leaving, so a reader has to check the
// cannon's own flags as well.
engine::Ref<LaserCannon>& LastTaken() {
    static engine::Ref<LaserCannon> cannon;
    return cannon;
}
} // namespace

LaserCannon* LaserCannon::InSight() {
    LaserCannon* cannon = LastTaken().Get();
    // Both flags are needed: SetControlsActive can take the steering away while the cannon is
    // still taken.
    return cannon && cannon->IsActive && cannon->_controlsActive ? cannon : nullptr;
}

void LaserCannon::ActivateControls() {
    // Entering again would take the sight's pose for the one to return to.
    if (IsActive) return;
    if (PlayerController* player = PlayerController::Instance(); player && player->IsHoldingItem()) return;
    // Both flags are set before the flight starts, so a second click or tap during it is turned
    // away.
    IsActive = true;
    _controlsActive = true;
    LastTaken() = this;
    SetHighlighted(false);
    SetZonesEnabled(true);
    if (_crossEffect) _crossEffect->LerpColor(true, 0, false, true);
    // A flight still under way would fight the new one over the camera. A stopped flight does not
    // reach the event at its end.
    StopCoroutine(_pan);
    _pan = StartCoroutine(IE_PanCamera(true));
    SubscribeOverlay();
    if (PlayerController* player = PlayerController::Instance()) player->IsBlockedController = true;
    if (LaserCannonTouchController* overlay = LaserCannonTouchController::Instance())
        overlay->SetActive(true);
    // The sight turns with the look, as the first-person view does: no pointer, held in the window.
    if (GameGUI* gui = GameGUI::Instance()) gui->IsSolvingPuzzle(true, false);
    // Also covers calls from outside the zone's own events, so a following OnTriggerEnter does not
    // try to enter again.
    _isInRange = true;
}

void LaserCannon::DeactivateControls() {
    // Makes repeated calls harmless: the zone exit, the exit button and OnDestroy may each ask for
    // the same release.
    if (!_controlsActive) return;
    SetZonesEnabled(false);
    // Crosshair may have left the look slowed to 0.15 by a zone, and it no longer runs to put that
    // right.
    if (InputManager::IsCreated()) InputManager::Instance()->SetLookSensitivityModifier(1);
    if (PlayerController::IsCreated()) PlayerController::Instance()->IsBlockedController = false;
    if (LaserCannonTouchController::IsCreated()) LaserCannonTouchController::Instance()->SetActive(false);
    UnsubscribeOverlay();
    IsActive = false;
    _controlsActive = false;
    // OnDestroy comes through here too, so effects and the flight back are started only on an
    // object that lives on.
    if (_crossEffect && !IsBeingDestroyed()) {
        _crossEffect->SetColors(engine::Color::Black(), engine::Color::White());
        _crossEffect->LerpColor(false, 0, false, true);
    }
    if (!IsBeingDestroyed() && gameObject()->activeInHierarchy()) {
        StopCoroutine(_pan);
        _pan = StartCoroutine(IE_PanCamera(false));
    }
    if (CustomCursor::IsCreated()) CustomCursor::Instance()->Visible(false);
    if (GameGUI::IsCreated()) GameGUI::Instance()->IsSolvingPuzzle(false);
}

// Leaves _isAbleToExit out of the test; SetAbleToExit switches the overlay's exit buttons instead.
void LaserCannon::OnExitClicked() {
    // The keys wait for the fly-in to end; the touch button does the same.
    if (!_isPanning) DeactivateControls();
}

void LaserCannon::SubscribeOverlay() {
    LaserCannonTouchController* overlay = LaserCannonTouchController::Instance();
    if (!overlay) return;
    // Goes through FireProjectile like the fire button, so an intercepted target is honoured for
    // touch as well.
    overlay->OnFireClicked.Add(this, &LaserCannon::FireProjectile);
    overlay->OnExitClicked.Add(this, &LaserCannon::OnExitClicked);
}

void LaserCannon::UnsubscribeOverlay() {
    if (!LaserCannonTouchController::IsCreated()) return;
    LaserCannonTouchController* overlay = LaserCannonTouchController::Instance();
    overlay->OnFireClicked.Remove(this, &LaserCannon::FireProjectile);
    overlay->OnExitClicked.Remove(this, &LaserCannon::OnExitClicked);
}

// Switches steering and the overlay without a camera flight and without touching IsActive, so the
// cannon stays taken while a chapter holds the controls.
void LaserCannon::SetControlsActive(bool state, float delay) {
    // A later call overrides one that is still waiting, even if the new one acts at once.
    StopCoroutine(_controlsDelay);
    if (delay > 0) {
        _controlsDelay = StartCoroutine(IE_SetControlsActive(state, delay));
        return;
    }
    _controlsActive = state;
    if (LaserCannonTouchController* overlay = LaserCannonTouchController::Instance())
        overlay->SetActive(state);
}

engine::Routine LaserCannon::IE_SetControlsActive(bool state, float delay) {
    co_await engine::WaitForSeconds(delay);
    _controlsActive = state;
    // Removing before adding leaves one subscription however often the controls are switched on.
    UnsubscribeOverlay();
    if (state) SubscribeOverlay();
    if (LaserCannonTouchController* overlay = LaserCannonTouchController::Instance())
        overlay->SetActive(state);
}

// Flies the view between the player's pose and the sight within PanDuration. Without a camera or a
// target it ends before any flag is set or event raised.
engine::Routine LaserCannon::IE_PanCamera(bool panIn) {
    PlayerController* player = PlayerController::Instance();
    engine::Ref<FirstPersonController> fps = player ? player->controller.Get() : nullptr;
    engine::Camera* cam = fps ? fps->M_Camera() : nullptr;
    engine::Ref<engine::Transform> view = cam ? cam->transform() : nullptr;
    engine::Ref<engine::Transform> target = _cameraTarget;
    if (!view || !target) co_return;
    _isPanning = true;
    player->SetControlsState(false, true);
    // These are the values for flying out: from the sight to the stored pose. The fly-in swaps
    // them below and stores the pose it starts from.
    engine::Vector3 fromPos = target->position(), toPos = _originalPosition;
    engine::Quaternion fromRot = target->rotation(), toRot = _originalRotation;
    if (panIn) {
        fromPos = view->position();
        fromRot = view->rotation();
        _originalPosition = fromPos;
        _originalRotation = fromRot;
        if (GameGUI* gui = GameGUI::Instance()) {
            gui->_originalCameraPosition = fromPos;
            gui->_originalCameraRotation = fromRot;
        }
        toPos = target->position();
        toRot = target->rotation();
    }
    for (float t = 0; t < 1;) {
        // With frames of 0.15 seconds t runs 0.3, 0.6, 0.9, 1.2. The last step is still drawn, and
        // the clamp keeps it from overshooting the goal.
        t += engine::Time::DeltaTime() / PanDuration;
        GameGUI* gui = GameGUI::Instance();
        const float k = std::clamp(gui ? gui->lerpCurve.Evaluate(t) : t, 0.0f, 1.0f);
        if (engine::Transform* v = view.Get())
            v->SetPositionAndRotation(engine::Lerp(fromPos, toPos, k), engine::Lerp(fromRot, toRot, k));
        co_await engine::WaitForEndOfFrame();
    }
    if (panIn) {
        // From here on FollowCamera has a view to move, and it starts from the sight's own pose.
        _cameraTransform = view;
        if (_pivotY && _pivotX) _mouseLook.Init(_pivotY.Get(), _pivotX.Get());
        OnActivatedControls.Invoke();
    } else {
        OnDeactivatedControls.Invoke();
        // The player's controls return only after the camera is back and the listeners have heard
        // of it.
        if (PlayerController::IsCreated()) PlayerController::Instance()->SetControlsState(true, true);
    }
    // Cleared last, so Update neither steers nor tests clicks before the end of the flight has
    // been dealt with.
    _isPanning = false;
}
