/*
 * Runs a puzzle panel in the world from the player's approach to the solved state. A trigger zone
 * or a ray leads to OnPuzzleClicked, which prepares the panel and starts IE_PanCamera; isActive
 * turns true when that pan ends, and OnExitClicked takes the same road back. isPanning and
 * isActive together keep entry, exit and keys from overlapping, and LastEntered is shared by all
 * panels so that two cannot hold the camera at once. What is hooked on entry is unhooked on exit
 * or in OnDestroy. RunCompletionSteps reports a solve in an order that depends on puzzleType.
 */
#include "game/puzzles/PuzzleBase.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/rendering/Camera.h"
#include "engine/time/Clock.h"
#include "engine/ui/EventTrigger.h"
#include "game/effects/AudioGame.h"
#include "game/effects/AudioManager.h"
#include "game/effects/AudioMenu.h"
#include "game/effects/Crepuscular.h"
#include "game/effects/FXManager.h"
#include "game/foundation/Functions.h"
#include "game/input/InputManager.h"
#include "game/input/PlayerController.h"
#include "game/input/SightRay.h"
#include "game/puzzles/PuzzleBox.h"
#include "game/puzzles/PuzzleHubs.h"
#include "game/world/Tarnel.h"

// Some of these fields are set again in Awake: interactableCollider and exitPivot in every case,
// and the help pivot and effect when both help objects exist. A value given here for those does
// not last.
TARNEL_REGISTER(PuzzleBase, Behaviour) {
    t.Field("puzzleType", &PuzzleBase::puzzleType)
        .Field("displayCollider", &PuzzleBase::displayCollider)
        .Field("puzzleDisplay", &PuzzleBase::puzzleDisplay)
        .Field("cameraTarget", &PuzzleBase::cameraTarget)
        .Field("interactableAfterCompleted", &PuzzleBase::interactableAfterCompleted)
        .Field("interactableCollider", &PuzzleBase::interactableCollider)
        .Field("connectedBox", &PuzzleBase::connectedBox)
        .Optional()
        .Field("helpDeskGO", &PuzzleBase::helpDeskGO)
        .Optional()
        .Field("helpButtonGO", &PuzzleBase::helpButtonGO)
        .Optional()
        .Field("helpDeskPivot", &PuzzleBase::helpDeskPivot)
        .Optional()
        .Field("helpDeskEffect", &PuzzleBase::helpDeskEffect)
        .Optional()
        .Field("exitEffect", &PuzzleBase::exitEffect)
        .Optional()
        .Field("exitPivot", &PuzzleBase::exitPivot)
        .Optional()
        .Field("_isExitMirrored", &PuzzleBase::_isExitMirrored)
        .Field("_container", &PuzzleBase::_container)
        .Optional()
        .Field("_rigidbody", &PuzzleBase::_rigidbody)
        .Optional()
        .Field("_dissolveEffects", &PuzzleBase::_dissolveEffects)
        .Field("_baseGO", &PuzzleBase::_baseGO)
        .Optional()
        .Field("_showTutorial", &PuzzleBase::_showTutorial)
        .Field("_enabledFX", &PuzzleBase::_enabledFX)
        .Field("myCanvas", &PuzzleBase::myCanvas)
        .Field("myGraphicRaycaster", &PuzzleBase::myGraphicRaycaster)
        .Field("myCanvasGroup", &PuzzleBase::myCanvasGroup)
        .Field("interactButton", &PuzzleBase::interactButton)
        .Optional()
        .Field("exitButton", &PuzzleBase::exitButton)
        .Field("exitArea", &PuzzleBase::exitArea)
        .Optional()
        .Field("completionEffect", &PuzzleBase::completionEffect)
        .Optional()
        .Field("isAbleToExit", &PuzzleBase::isAbleToExit)
        .Field("isPanEnabled", &PuzzleBase::isPanEnabled);
    t.Method("OnPuzzleClicked", &PuzzleBase::OnPuzzleClicked)
        .Method("OnExitClicked", &PuzzleBase::OnExitClicked)
        .Method("OnHelpClicked", &PuzzleBase::OnHelpClicked)
        .Method("SetPanCameraEnabled", &PuzzleBase::SetPanCameraEnabled)
        .Method("SetAbleToExit", &PuzzleBase::SetAbleToExit)
        .Method("SetColliderState", &PuzzleBase::SetColliderState)
        .Method("ShowHelpDesk", &PuzzleBase::ShowHelpDesk)
        .Method("HideHelpDesk", &PuzzleBase::HideHelpDesk)
        .Method("PlayEffect", &PuzzleBase::PlayEffect);
}

namespace {

// Takes a pointer to member so that a caller can name a sound without holding AudioGame; it is
// resolved after both managers are known to exist, and otherwise nothing plays.
void PlayGameSound(AudioItem AudioGame::*item) {
    AudioManager* audio = AudioManager::Instance();
    AudioGame* sounds = AudioGame::Instance();
    if (audio && sounds) audio->PlayEffect(sounds->*item);
}

InputTypes CurrentInputType() {
    InputManager* input = InputManager::Instance();
    return input ? input->CurrentInput() : InputTypes::KeyboardAndMouse;
}

// Gives null if any link from player to camera is missing; callers have to allow for that.
engine::Camera* PlayerCamera() {
    PlayerController* players = PlayerController::Instance();
    FirstPersonController* controller = players ? players->controller.Get() : nullptr;
    return controller ? controller->M_Camera() : nullptr;
}

void SetPlayerControls(bool state) {
    if (PlayerController* players = PlayerController::Instance()) players->SetControlsState(state, true);
}

// With no PlayerController the hands count as empty, so entry is not blocked.
bool PlayerHoldsItem() {
    PlayerController* players = PlayerController::Instance();
    return players && players->IsHoldingItem();
}

// One reference shared by all puzzles. It is not cleared on exit, so a reader must also test
// isActive or isPanning before treating the panel as open.
engine::Ref<PuzzleBase>& LastEntered() {
    static engine::Ref<PuzzleBase> puzzle;
    return puzzle;
}

void SetMarkerAngle(engine::Transform* pivot, float angle) {
    if (pivot) pivot->SetLocalRotation(engine::Euler(0, 0, angle));
}

// The object must exist; its EventTrigger need not, as one is added on first use and shared by
// later listeners.
void AddTriggerListener(engine::GameObject* go, engine::EventTriggerType type,
                        std::function<void(engine::PointerEventData&)> fn) {
    auto* trigger = go->GetComponent<engine::EventTrigger>();
    if (!trigger) trigger = go->AddComponent<engine::EventTrigger>();
    trigger->AddListener(type, std::move(fn));
}

} // namespace

// Gives null while the first pan is still moving in, because isActive is set at its end, but still
// gives the puzzle while the camera pans out.
PuzzleBase* PuzzleBase::InView() {
    PuzzleBase* puzzle = LastEntered().Get();
    return puzzle && puzzle->isActive ? puzzle : nullptr;
}

void PuzzleBase::Awake() {
    // The canvas keeps no camera of its own, so it is seen and aimed at through whichever camera is
    // main. At creation that is still the menu's camera, which goes off once the chapter is in play:
    // held, it would hide the canvas and aim every pointer ray from the menu.
    if (engine::Canvas* canvas = myCanvas.Get())
        myGraphicRaycaster = canvas->GetComponent<engine::GraphicRaycaster>();
    interactableCollider = GetComponent<engine::BoxCollider>();

    // Listeners hold this reference instead of a bare this and test it on each call, so an event
    // that arrives after the puzzle is gone does nothing.
    engine::Ref<PuzzleBase> self(this);
    if (engine::Button* exit = exitButton.Get()) {
        // The button stays hidden until OnPuzzleClicked shows it.
        exit->gameObject()->SetActive(false);
        exit->SetInteractable(true);
        // Wired whether or not the panel has an exit marker, so touch and mouse can always leave.
        exit->onClick.AddListener([self] {
            if (self) self->OnExitClicked();
        });
    }

    // Both objects are required. If either is missing, isHelpDeskAvailable is not set here, and
    // ShowHelpDesk and HideHelpDesk then return at once.
    if (helpDeskGO && helpButtonGO) {
        engine::Transform* desk = helpDeskGO->transform();
        helpDeskPivot = desk->childCount() > 0 ? desk->GetChild(0) : nullptr;
        helpDeskEffect = helpDeskGO->GetComponent<MeshColorLerp>();
        // Current and target angle start equal, so SwingMarkers has nothing to move until the desk
        // is first shown.
        _currentHelpAngle = _targetAngle = ClosedAngle();
        SetMarkerAngle(helpDeskPivot.Get(), _currentHelpAngle);
        if (auto* button = helpButtonGO->GetComponentInChildren<engine::Button>(true)) {
            button->onClick.AddListener([self] {
                if (self) self->OnHelpClicked();
            });
            if (auto* trigger = button->GetComponent<engine::EventTrigger>()) {
                trigger->AddListener(engine::EventTriggerType::PointerDown,
                                     [self](engine::PointerEventData& e) {
                                         if (self) self->OnHelpDownEvent(e);
                                     });
                // Release and leaving share one handler, so the pressed colour does not stay on
                // when the pointer slides off the button before letting go.
                auto upExit = [self](engine::PointerEventData& e) {
                    if (self) self->OnHelpUpExit(e);
                };
                trigger->AddListener(engine::EventTriggerType::PointerUp, upExit);
                trigger->AddListener(engine::EventTriggerType::PointerExit, upExit);
            }
        }
        helpButtonGO->SetActive(false);
        isHelpDeskAvailable = true;
    }

    // Looked up by path under the display. Without a pivot the marker and its highlight are
    // skipped, but the exit button wired above still works.
    exitPivot = puzzleDisplay ? puzzleDisplay->Find(ExitPivotPath) : nullptr;
    if (engine::Transform* pivot = exitPivot.Get()) {
        exitEffect = pivot->parent()->GetComponent<MeshColorLerp>();
        _currentExitAngle = _targetExitAngle = ClosedAngle();
        SetMarkerAngle(pivot, _currentExitAngle);
        if (engine::Button* exit = exitButton.Get()) {
            AddTriggerListener(exit->gameObject(), engine::EventTriggerType::PointerDown,
                               [self](engine::PointerEventData& e) {
                                   if (self) self->OnExitDownEvent(e);
                               });
            auto upExit = [self](engine::PointerEventData& e) {
                if (self) self->OnExitUpExit(e);
            };
            AddTriggerListener(exit->gameObject(), engine::EventTriggerType::PointerUp, upExit);
            AddTriggerListener(exit->gameObject(), engine::EventTriggerType::PointerExit, upExit);
        }
    }

    if (engine::Button* area = exitArea.Get()) {
        AddTriggerListener(area->gameObject(), engine::EventTriggerType::PointerEnter,
                           [self](engine::PointerEventData& e) {
                               if (self) self->OnExitAreaEnter(e);
                           });
        AddTriggerListener(area->gameObject(), engine::EventTriggerType::PointerExit,
                           [self](engine::PointerEventData& e) {
                               if (self) self->OnExitAreaExit(e);
                           });
    }

    if (engine::Transform* display = puzzleDisplay.Get()) {
        // Emptied first, so that effects gathered earlier by ActivateDissolve are not listed
        // twice.
        _dissolveEffects.clear();
        for (MeshDissolve* d : display->gameObject()->GetComponents<MeshDissolve>())
            _dissolveEffects.emplace_back(d);
    }
    // The panel's contents stay hidden until OnPuzzleClicked; the display object itself is not
    // switched.
    SetDisplayChildrenActive(false);
}

// The order matters: the entry test runs while _exitThisFrame may still be set, so the press that
// closed the panel cannot open it again in the same frame. The flag is cleared last.
void PuzzleBase::Update() {
    TryEnterByRay();
    HandleDesktopKeys();
    SwingMarkers();
    _exitThisFrame = false;
}

void PuzzleBase::OnDestroy() {
    // PuzzleHubs was given a plain this, so the hook must be taken back before the object goes
    // away.
    if (_shakeHooked) {
        PuzzleHubs::RemoveShakeEnded(this);
        _shakeHooked = false;
    }
    UnregisterGamepadHandles();
}

// Needs isInteractable, which OnTriggerEnter sets, so aiming from outside the zone does nothing. A
// solved puzzle is refused here even with interactableAfterCompleted; re-entry comes through the
// trigger zone. True means that OnPuzzleClicked was called, not that it let the player in.
bool PuzzleBase::TryEnterByRay() {
    if (!isInteractable || isActive || isPanning || isCompleted || _exitThisFrame) return false;
    if (PuzzleHubs::IsPaused()) return false;
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return false;

    // The first thing the ray meets must be the panel; trigger zones, this puzzle's own among them,
    // do not stand in the way.
    auto hitsDisplay = [&](const engine::Ray& ray) {
        const engine::Collider* target = displayCollider.Get();
        return target &&
               SightRay::MeetsFirst(ray, [target](const engine::Collider* c) { return c == target; });
    };
    if (CurrentInputType() == InputTypes::Touch) {
        for (const engine::Touch& touch : engine::Input::Current().Touches()) {
            // Acts when the finger lifts, and aims from where it lifted.
            if (touch.phase != engine::TouchPhase::Ended) continue;
            if (hitsDisplay(camera->ScreenPointToRay({touch.position.x, touch.position.y, 0}))) {
                OnPuzzleClicked();
                return true;
            }
        }
        return false;
    }
    InputManager* input = InputManager::Instance();
    bool pressed = engine::Input::GetMouseButtonDown(0) ||
                   (input && input->GetButtonPressed(SimpleJoystickButton::Cross));
    if (!pressed) return false;
    // Mouse and gamepad aim from the middle of the screen, not from the cursor: on 1920 by 1080
    // the ray starts at 960, 540.
    engine::Vector2 screen = engine::Canvas::ScreenSize();
    if (!hitsDisplay(camera->ScreenPointToRay({screen.x * 0.5f, screen.y * 0.5f, 0}))) return false;
    OnPuzzleClicked();
    return true;
}

void PuzzleBase::HandleDesktopKeys() {
    if (!isActive || isPanning || PuzzleHubs::IsPaused()) return;
    // Keyboard shortcuts apply to this device alone; gamepad buttons arrive through the handlers
    // added in RegisterGamepadHandles.
    if (CurrentInputType() != InputTypes::KeyboardAndMouse) return;
    InputManager* input = InputManager::Instance();
    if (!input) return;
    // Help is tested first, so if both keys go down in one frame the panel stays open. A help
    // press with no help button on show falls through to the exit test.
    if (input->GetHelpButtonPressed() && isShowingHelpDesk && helpButtonGO &&
        helpButtonGO->activeInHierarchy())
        OnHelpClicked();
    else if (input->GetExitButtonPressed())
        OnExitClicked();
}

// Each frame closes a fixed share of the remaining gap, so the markers start fast and settle
// slowly. The share is per frame and not scaled by elapsed time, so the speed follows the frame
// rate.
void PuzzleBase::SwingMarkers() {
    if (isHelpDeskAvailable) {
        _currentHelpAngle = engine::Lerp(_currentHelpAngle, _targetAngle, MarkerFollow);
        SetMarkerAngle(helpDeskPivot.Get(), _currentHelpAngle);
    }
    engine::Transform* pivot = exitPivot.Get();
    if (!pivot) return;
    _currentExitAngle = engine::LerpAngle(_currentExitAngle, _targetExitAngle, MarkerFollow);
    if (!_isExitMirrored) {
        // A second step in the same frame, on top of the one above. If the share were 0.1, a gap
        // of 10 degrees would shrink to 9 and then to 8.1.
        _currentExitAngle = engine::Lerp(_currentExitAngle, _targetExitAngle, MarkerFollow);
        SetMarkerAngle(pivot, _currentExitAngle);
    } else {
        // The mirrored marker is blended from the rotation it has now, so _currentExitAngle does
        // not drive it.
        pivot->SetLocalRotation(Functions::Lerp(true, pivot->localRotation(),
                                                engine::Euler(0, 0, _targetExitAngle), MarkerFollow));
    }
}

void PuzzleBase::OnTriggerEnter(engine::Collider* other) {
    if (!other || !other->CompareTag(PlayerTag)) return;
    if (isCompleted && !interactableAfterCompleted) return;
    // Both flags are needed. SetColliderState can withdraw isInteractable while _isInTrigger stays
    // true, and the next enter event must then still get through.
    if (_isInTrigger && isInteractable) return;
    _isInTrigger = true;
    isInteractable = true;
    // Walking into the zone opens the puzzle without a click; OnPuzzleClicked still refuses if,
    // for instance, the player holds an item.
    OnPuzzleClicked();
}

void PuzzleBase::OnTriggerExit(engine::Collider* other) {
    if (!other || !other->CompareTag(PlayerTag)) return;
    isInteractable = false;
    // An exit event does not prove that the player has left the box, so the position is measured.
    // isInteractable is withdrawn either way.
    _isInTrigger = ZoneContains(other->transform()->position());
}

bool PuzzleBase::ZoneContains(const engine::Vector3& worldPoint) const {
    engine::BoxCollider* zone = interactableCollider.Get();
    if (!zone) return false;
    // Measured in the box's own space, so a turned or scaled zone needs no special care. With a
    // size of 2 the half is 1: a local x of 1 is still inside, 1.1 is not.
    engine::Vector3 local = zone->transform()->InverseTransformPoint(worldPoint) - zone->center;
    engine::Vector3 half = zone->size * 0.5f;
    return std::abs(local.x) <= half.x && std::abs(local.y) <= half.y && std::abs(local.z) <= half.z;
}

// The base has no grid to give; an empty optional tells that apart from a grid with no cells.
std::optional<std::vector<int>> PuzzleBase::GetGridMatrix() {
    return std::nullopt;
}

void PuzzleBase::OnPuzzleClicked() {
    // Entering again while the view is open would save the panel's pose as the first-person pose.
    if (!isInteractable || isPanning || isActive || PlayerHoldsItem()) return;
    // Zones may overlap: while another panel is open or its view still moves, this one stays shut, or the
    // two would fight over the camera and the pose to return to.
    if (PuzzleBase* open = LastEntered().Get(); open && open != this && (open->isActive || open->isPanning))
        return;
    SetDisplayChildrenActive(true);
    // Claimed before the pan starts, so that another panel's test above can see this one while its
    // camera is still moving.
    LastEntered() = this;
    // The exit marker opens for touch and mouse; with a gamepad it keeps its angle.
    if (CurrentInputType() != InputTypes::Gamepad) _targetExitAngle = OpenAngle();

    PlayGameSound(&AudioGame::puzzleEnter);
    if (engine::Button* interact = interactButton.Get()) interact->gameObject()->SetActive(false);
    if (engine::Button* exit = exitButton.Get()) {
        exit->gameObject()->SetActive(true);
        // A solved puzzle that can be entered again must also be left again.
        exit->SetInteractable(true);
    }
    PuzzleHubs::SetSolvingPuzzle(true);
    // The flag keeps the hook from being added twice and tells OnExitClicked and OnDestroy whether
    // there is one to remove.
    if (!_shakeHooked) {
        PuzzleHubs::AddShakeEnded(this);
        _shakeHooked = true;
    }
    PuzzleHubs::HideHintButton();

    // Listeners run before the camera pan is started and before isActive is true, so InView does
    // not yet give this puzzle.
    OnPuzzleClickedCallback.Invoke();
    StartCoroutine(IE_PanCamera(true));
    ShowHelpDesk();
    RegisterGamepadHandles();
    CheckTutorial();
}

// Moves the view between the player's pose and cameraTarget, then switches the state. If the
// camera or target is missing, nothing moves, but the loop still takes its full time and the
// closing steps still run.
engine::Routine PuzzleBase::IE_PanCamera(bool panIn) {
    isPanning = true;
    engine::Camera* camera = PlayerCamera();
    engine::Transform* view = camera ? camera->transform() : nullptr;
    engine::Transform* target = cameraTarget.Get();

    engine::Vector3 startPosition{0, 0, 0}, endPosition{0, 0, 0};
    engine::Quaternion startRotation = engine::QuaternionIdentity(),
                       endRotation = engine::QuaternionIdentity();
    if (view && target) {
        if (panIn) {
            startPosition = view->position();
            startRotation = view->rotation();
            endPosition = target->position();
            endRotation = target->rotation();
            // Has to be stored before the view moves, as the pan out returns to this pose.
            PuzzleHubs::SaveCameraPose(startPosition, startRotation);
        } else {
            // The way back starts from the target and not from where the view is now, so any
            // offset left on the camera is dropped on the first step.
            startPosition = target->position();
            startRotation = target->rotation();
            PuzzleHubs::SavedCameraPose(endPosition, endRotation);
        }
    }

    if (Crepuscular* shafts = Crepuscular::Instance()) shafts->SetEffectActive(!panIn);
    if (_enabledFX)
        if (FXManager* fx = FXManager::Instance()) fx->SetPuzzleSolvingFX(panIn, 0.3f);
    // Controls are taken away in both directions and given back at the end of the pan out, so they
    // stay off while the puzzle is open.
    SetPlayerControls(false);

    float t = 0;
    while (t < 1) {
        t += engine::Time::DeltaTime() / PanDuration;
        // The last step can pass the end: t at 0.95 plus 0.1 gives 1.05. The clamp keeps the eased
        // weight from pushing the view beyond its end pose.
        float w = std::clamp(PuzzleHubs::Ease(t), 0.0f, 1.0f);
        if (view && target) {
            view->SetPosition(engine::Lerp(startPosition, endPosition, w));
            view->SetRotation(engine::Lerp(startRotation, endRotation, w));
        }
        co_await engine::WaitForEndOfFrame();
    }

    isPanning = false;
    if (panIn) {
        // Set before the callback, so that listeners of OnCameraPanIn already find the puzzle
        // through InView.
        isActive = true;
        OnCameraPanIn.Invoke();
        // The device may have changed during the pan, so the marker and tutorial are set again for
        // the present one.
        HandleInputChanged(CurrentInputType());
    } else {
        SetPlayerControls(true);
        if (engine::Button* interact = interactButton.Get()) interact->SetInteractable(true);
        // Kept true until here, so the panel counts as open for the whole way back and others
        // cannot be entered meanwhile.
        isActive = false;
        SetDisplayChildrenActive(false);
        OnCameraPanOut.Invoke();
    }
}

void PuzzleBase::OnCameraShakeEnded() {
    if (!_shakeHooked || !isActiveAndEnabled()) return;
    StartCoroutine(IE_RepairShake());
}

// A shake can leave the view off its mark, so it is eased from wherever it is now to cameraTarget.
// The target is read again each frame, which lets it follow a moving panel.
engine::Routine PuzzleBase::IE_RepairShake() {
    engine::Camera* camera = PlayerCamera();
    engine::Transform* target = cameraTarget.Get();
    if (!camera || !target) co_return;
    engine::Ref<engine::Transform> view(camera->transform());
    engine::Vector3 startPosition = view->position();
    engine::Quaternion startRotation = view->rotation();
    float t = 0;
    while (t < 1) {
        // Leaving the puzzle clears the solving state, and the pan out then moves the camera;
        // going on here would have both write its pose.
        if (!PuzzleHubs::IsSolvingPuzzle() || !view || !cameraTarget) co_return;
        t += engine::Time::DeltaTime() / PanDuration;
        float w = std::clamp(PuzzleHubs::Ease(t), 0.0f, 1.0f);
        view->SetPosition(engine::Lerp(startPosition, cameraTarget->position(), w));
        view->SetRotation(engine::Lerp(startRotation, cameraTarget->rotation(), w));
        co_await engine::WaitForEndOfFrame();
    }
}

// Does nothing before the pan in has ended, during a pan or while isAbleToExit is false, so
// completion code can call it without checking first.
void PuzzleBase::OnExitClicked() {
    if (!isActive || isPanning || !isAbleToExit) return;
    // Removed at once, so gamepad input does not reach the puzzle during the pan out.
    UnregisterGamepadHandles();
    PuzzleHubs::SetGamepadOverlayActive(false);

    PlayGameSound(&AudioGame::puzzleExit);
    PuzzleHubs::SetSolvingPuzzle(false);
    if (_shakeHooked) {
        PuzzleHubs::RemoveShakeEnded(this);
        _shakeHooked = false;
    }
    if (engine::Button* interact = interactButton.Get()) interact->gameObject()->SetActive(true);
    if (engine::Button* exit = exitButton.Get()) exit->gameObject()->SetActive(false);

    // Tells listeners that the puzzle was left unsolved; a solved one closes without this call.
    if (!isCompleted) OnExitClickedCallback.Invoke();
    // Without a pan the view state ends at once, and the closing steps of IE_PanCamera, such as
    // returning the controls and hiding the children, do not run.
    if (isPanEnabled)
        StartCoroutine(IE_PanCamera(false));
    else
        isActive = false;

    _targetExitAngle = ClosedAngle();
    // With no pan isActive is already false here, so this flag is what keeps the same press from
    // entering again.
    _exitThisFrame = true;
    // Passing false leaves the desk object on, so that it can be seen swinging shut.
    HideHelpDesk(false);
}

// Runs on a change of device and once after the pan in; the exit marker is shut for a gamepad and
// open for the rest.
void PuzzleBase::HandleInputChanged(InputTypes input) {
    CheckTutorial();
    _targetExitAngle = input == InputTypes::Gamepad ? ClosedAngle() : OpenAngle();
}

void PuzzleBase::CheckTutorial() {
    if (_showTutorial) PuzzleHubs::SetHelpVisible(puzzleType, CurrentInputType() == InputTypes::Gamepad);
}

// Called on entry, before the pan ends, so a device change can arrive while isActive is still
// false. The flag keeps repeated calls from adding handlers twice.
void PuzzleBase::RegisterGamepadHandles() {
    if (_gamepadHooked) return;
    _gamepadHooked = true;
    if (InputManager* input = InputManager::Instance())
        input->OnInputChanged.Add(this, &PuzzleBase::HandleInputChanged);
    PuzzleHubs::AddGamepadHandlers(this);
}

void PuzzleBase::UnregisterGamepadHandles() {
    if (!_gamepadHooked) return;
    _gamepadHooked = false;
    // This also runs from OnDestroy, when the manager may be gone, so its existence is asked
    // before it is fetched.
    if (InputManager::IsCreated())
        InputManager::Instance()->OnInputChanged.Remove(this, &PuzzleBase::HandleInputChanged);
    PuzzleHubs::RemoveGamepadHandlers(this);
}

void PuzzleBase::CheckCompleted() {
    if (isCompleted) PuzzleHubs::SetGamepadOverlayActive(false);
}

// The base just opens or shuts the zone, at once, whatever animation or delay is asked for.
void PuzzleBase::SetInactiveState(bool inactive, bool animated, float delay) {
    (void)animated;
    (void)delay;
    SetColliderState(!inactive);
}

// Has to be called before completion for the solve to be reported; NotifyTarnel skips a puzzle
// with no tower.
void PuzzleBase::SetTarnelData(Tarnel* tower, int tier) {
    _tarnelBase = tower;
    _tarnelTier = tier;
}

void PuzzleBase::SetColliderState(bool state) {
    // May be called before Awake has found the collider, so it is looked up here when missing.
    if (!interactableCollider) interactableCollider = GetComponent<engine::BoxCollider>();
    engine::BoxCollider* zone = interactableCollider.Get();
    // A solved puzzle stays shut even when asked to open, unless interactableAfterCompleted is
    // set.
    bool enable = state && (!isCompleted || interactableAfterCompleted);
    if (zone) zone->SetEnabled(enable);
    // Shutting the zone also withdraws the right to enter. Opening it does not grant that right;
    // the next OnTriggerEnter does.
    if (!enable) isInteractable = false;
}

void PuzzleBase::ShowHelpDesk() {
    if (!isHelpDeskAvailable || isShowingHelpDesk) return;
    helpDeskGO->SetActive(true);
    helpButtonGO->SetActive(true);
    isShowingHelpDesk = true;
    _targetAngle = OpenAngle();
}

void PuzzleBase::HideHelpDesk(bool instant) {
    if (!isHelpDeskAvailable) return;
    isShowingHelpDesk = false;
    // An instant hide switches the desk off; otherwise it stays on while SwingMarkers turns it to
    // the closed angle.
    if (helpDeskGO) helpDeskGO->SetActive(!instant);
    if (helpButtonGO) helpButtonGO->SetActive(false);
    _targetAngle = ClosedAngle();
}

void PuzzleBase::OnHelpClicked() {
    if (isCompleted) return;
    if (AudioMenu* menu = AudioMenu::Instance()) menu->PlayDefaultClick();
    // The kinds that solve themselves on help must not count as solved without a mistake.
    switch (puzzleType) {
    case PuzzleType::lines:
    case PuzzleType::oneLine:
    case PuzzleType::flash:
    case PuzzleType::slide:
    case PuzzleType::connect:
        // Must be cleared before OnHelpGranted, which may solve the puzzle on the spot.
        _isPerfect = false;
        break;
    default:
        break;
    }
    OnHelpGranted(true);
}

void PuzzleBase::OnExitAreaEnter(engine::PointerEventData& data) {
    (void)data;
    PuzzleHubs::SetExitCursorActive(true);
}

void PuzzleBase::OnExitAreaExit(engine::PointerEventData& data) {
    (void)data;
    PuzzleHubs::SetExitCursorActive(false);
}

void PuzzleBase::OnHelpDownEvent(engine::PointerEventData& data) {
    (void)data;
    if (helpDeskEffect) helpDeskEffect->LerpColor(true, 0, false, true);
}

void PuzzleBase::OnHelpUpExit(engine::PointerEventData& data) {
    (void)data;
    if (helpDeskEffect) helpDeskEffect->LerpColor(false, 0, false, true);
}

void PuzzleBase::OnExitDownEvent(engine::PointerEventData& data) {
    (void)data;
    if (exitEffect) exitEffect->LerpColor(true, 0, false, true);
}

void PuzzleBase::OnExitUpExit(engine::PointerEventData& data) {
    (void)data;
    if (exitEffect) exitEffect->LerpColor(false, 0, false, true);
}

void PuzzleBase::PlayEffect(bool success) {
    // Two flashes running at once would both write the image's colour and could switch it off
    // early, so the old one ends first.
    StopCoroutine(_flashRoutine);
    _flashRoutine = StartCoroutine(IE_PlayEffect(success));
}

engine::Routine PuzzleBase::IE_PlayEffect(bool success) {
    PlayGameSound(success ? &AudioGame::puzzleCompleteSuccess : &AudioGame::puzzleCompleteBad);
    // The sound has already been started, so a panel without an image still gives feedback. The
    // reference is tested again after each wait because the image may vanish in between.
    engine::Ref<engine::UIImage> image = completionEffect;
    if (!image) co_return;
    image->transform()->SetAsLastSibling();
    image->SetEnabled(true);
    image->color = success ? engine::Color(1, 1, 1, 1) : engine::Color(1, 0, 0, 1);
    float t = 0;
    while (true) {
        co_await engine::WaitForNextFrame();
        if (!image) co_return;
        if (t >= 1) {
            image->SetEnabled(false);
            co_return;
        }
        t += engine::Time::DeltaTime();
        // Fades from opaque to clear over one second, slowly at both ends; at t = 0.5 the alpha is
        // 0.5. Once t reaches 1, the next pass switches the image off.
        image->color = Functions::SetColorAlpha(image->color, engine::SmoothStep(1, 0, t));
    }
}

void PuzzleBase::ActivateRigidbody(float delay, engine::Vector3 torque) {
    StartCoroutine(IE_ActivateRigidbody(delay, torque));
}

engine::Routine PuzzleBase::IE_ActivateRigidbody(float delay, engine::Vector3 torque) {
    co_await engine::WaitForSeconds(delay);
    engine::Rigidbody* body = _rigidbody.Get();
    if (!body) co_return;
    // Detached first, so that the falling body no longer moves with its old parent.
    body->transform()->SetParent(nullptr, true);
    body->isKinematic = false;
    // The body turns dynamic before the push, or the kinematic body would swallow it.
    if (engine::PhysicsSystem* physics = engine::PhysicsSystem::Current()) physics->SyncTransforms();
    body->AddTorque(torque, engine::ForceMode::VelocityChange);
}

// Forward makes the puzzle vanish, backward brings it back. The duration drives the mesh effects;
// the canvas fade has fixed lengths of its own.
void PuzzleBase::ActivateDissolve(float delay, float duration, bool forward) {
    // A hidden puzzle cannot run the fade; it takes its end state at once.
    if (duration <= 0 || !gameObject()->activeInHierarchy()) {
        // A puzzle that has been hidden from the start may not have run Awake, so the list is
        // filled here if it is empty.
        if (_dissolveEffects.empty() && puzzleDisplay)
            for (MeshDissolve* d : puzzleDisplay->gameObject()->GetComponents<MeshDissolve>())
                _dissolveEffects.emplace_back(d);
        if (engine::CanvasGroup* group = myCanvasGroup.Get()) group->alpha = forward ? 0.0f : 1.0f;
        for (const engine::Ref<MeshDissolve>& d : _dissolveEffects) {
            if (!d) continue;
            if (forward)
                d->ResetToEnd();
            else
                d->ResetToStart();
        }
        if (helpDeskGO) helpDeskGO->SetActive(!forward);
        if (exitPivot) exitPivot->gameObject()->SetActive(!forward);
        if (_baseGO) _baseGO->SetActive(!forward);
        return;
    }
    // When the puzzle comes back, the desk and exit marker stay hidden until the fade is done;
    // when it vanishes, they stay until the fade has ended.
    if (!forward) {
        if (helpDeskGO) helpDeskGO->SetActive(false);
        if (exitPivot) exitPivot->gameObject()->SetActive(false);
    }
    StartCoroutine(IE_ActivateDissolve(delay, duration, forward));
}

engine::Routine PuzzleBase::IE_ActivateDissolve(float delay, float duration, bool forward) {
    co_await engine::WaitForSeconds(delay);
    // Switched before the fade, so a vanishing panel stops taking pointer input while it can still
    // be seen.
    if (engine::CanvasGroup* group = myCanvasGroup.Get()) group->blocksRaycasts = !forward;
    for (const engine::Ref<MeshDissolve>& d : _dissolveEffects)
        if (d) d->Dissolve(forward, 0, duration, false);
    if (_baseGO) _baseGO->SetActive(!forward);
    // On the way back the meshes get half a second's start; with the 0.5 second fade, the canvas
    // is fully shown about one second after the delay.
    if (!forward) co_await engine::WaitForSeconds(0.5f);
    const float fadeDuration = forward ? 0.7f : 0.5f;
    float t = 0;
    while (t < 1) {
        // Vanishing takes 0.7 seconds, so after 0.35 seconds t is 0.5 and so is the alpha. The
        // last step can pass 1, hence the clamp below.
        t += engine::Time::DeltaTime() / fadeDuration;
        if (engine::CanvasGroup* group = myCanvasGroup.Get())
            group->alpha = std::clamp(forward ? 1 - t : t, 0.0f, 1.0f);
        co_await engine::WaitForNextFrame();
    }
    if (helpDeskGO) helpDeskGO->SetActive(!forward);
    if (exitPivot) exitPivot->gameObject()->SetActive(!forward);
}

// The tower, where a kind reports to one, hears of the solve before the callback runs, and leaving
// comes last so that the others act while the panel is still open. A puzzle that is not in view
// passes through OnExitClicked unchanged.
void PuzzleBase::RunCompletionSteps() {
    switch (puzzleType) {
    case PuzzleType::lines:
    case PuzzleType::oneLine:
    case PuzzleType::slide:
    case PuzzleType::connect:
        NotifyTarnel();
        afterCompletionAction.Invoke();
        PuzzleHubs::CountInBox(connectedBox.Get());
        OnExitClicked();
        break;
    case PuzzleType::flash:
        NotifyTarnel();
        afterCompletionAction.Invoke();
        PuzzleHubs::CountInBox(connectedBox.Get());
        // Shuts the zone before leaving; the exit still goes through because it does not test
        // isInteractable.
        SetInactiveState(true, true, 0);
        OnExitClicked();
        break;
    case PuzzleType::buttons:
        NotifyTarnel();
        afterCompletionAction.Invoke();
        OnExitClicked();
        break;
    // This kind is not closed here, so the view stays open after the solve.
    case PuzzleType::laser:
        NotifyTarnel();
        afterCompletionAction.Invoke();
        break;
    case PuzzleType::sequence:
    case PuzzleType::symbol:
        afterCompletionAction.Invoke();
        OnExitClicked();
        break;
    case PuzzleType::numbers:
    case PuzzleType::stone:
        // These kinds are marked solved here, before leaving, so that OnExitClicked does not
        // report an unsolved exit. The other cases leave isCompleted as they find it.
        isCompleted = true;
        afterCompletionAction.Invoke();
        OnExitClicked();
        break;
    }
}

void PuzzleBase::NotifyTarnel() {
    Tarnel* tower = _tarnelBase.Get();
    if (!tower || _baseNotified) return;
    // Set before the call, so a second completion, even one started from inside it, is not
    // reported again. Without a tower the flag stays clear, and a later call can still report.
    _baseNotified = true;
    tower->SetPuzzleCompleted(_tarnelTier);
}

void PuzzleBase::CountMistake() {
    PuzzleHubs::IncreaseMistakes();
    // The mistake counts in any case, but the desk is brought out only with the panel in view, so
    // a closed puzzle does not show help.
    if (isActive) ShowHelpDesk();
}

void PuzzleBase::SetDisplayChildrenActive(bool state) {
    Functions::DoForAllChildren(puzzleDisplay.Get(),
                                [state](engine::Transform* child) { child->gameObject()->SetActive(state); });
}
