#pragma once
#include <optional>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/time/Routine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/effects/MeshColorLerp.h"
#include "game/effects/MeshDissolve.h"
#include "game/input/InputTypes.h"
#include "game/puzzles/Direction.h"
#include "game/puzzles/PuzzleType.h"

class PuzzleBox;
class Tarnel;

// Base of every in-world puzzle: a panel with a trigger zone and a world-space canvas. It owns what
// the kinds share: entering and leaving the close-up view, the help desk and exit markers, the
// success and failure flash, the completion order, mistakes, dissolving and falling. Each kind
// overrides the virtual operations; the tower and the level scripts drive it from outside.
//
// Pointer and drag events on the canvas reach operations OnCellDown to OnPointerUp either directly
// (the puzzle is the handler up the hierarchy) or through the relays on cells and handles.
class PuzzleBase : public engine::Behaviour,
                   public engine::IPointerDownHandler,
                   public engine::IPointerUpHandler,
                   public engine::IBeginDragHandler,
                   public engine::IDragHandler,
                   public engine::IEndDragHandler {
    TARNEL_OBJECT(PuzzleBase)
public:
    // Marker angles about the pivot's local z, in degrees.
    static constexpr float MarkerClosedAngle = 186;
    static constexpr float MarkerOpenAngle = 376;
    static constexpr float MirroredMarkerClosedAngle = 166;
    static constexpr float MirroredMarkerOpenAngle = 346;
    // Share of the remaining angle the markers cover each frame.
    static constexpr float MarkerFollow = 0.15f;
    static constexpr float PanDuration = 0.5f;
    static constexpr float TierDissolveDuration = 1.1f;
    static constexpr const char* ExitPivotPath = "Exit/Pivot";
    static constexpr const char* PlayerTag = "Player";

    // Designer data.
    PuzzleType puzzleType = PuzzleType::lines;
    // The target that the entering ray must hit.
    engine::Ref<engine::BoxCollider> displayCollider;
    // The panel; its direct children show only while the puzzle is open.
    engine::Ref<engine::Transform> puzzleDisplay;
    engine::Ref<engine::Transform> cameraTarget;
    bool interactableAfterCompleted = false;
    // The trigger zone; taken from the own object at creation.
    engine::Ref<engine::BoxCollider> interactableCollider;
    // Runs once at completion; tower puzzles get theirs from the tower.
    engine::Action afterCompletionAction;
    engine::Ref<PuzzleBox> connectedBox;
    engine::Ref<engine::GameObject> helpDeskGO;
    engine::Ref<engine::GameObject> helpButtonGO;
    engine::Ref<engine::Transform> helpDeskPivot;
    engine::Ref<MeshColorLerp> helpDeskEffect;
    engine::Ref<MeshColorLerp> exitEffect;
    engine::Ref<engine::Transform> exitPivot;
    bool _isExitMirrored = false;
    // Parent of the line pieces of the grid kinds; the canvas when unset.
    engine::Ref<engine::Transform> _container;
    engine::Ref<engine::Rigidbody> _rigidbody;
    std::vector<engine::Ref<MeshDissolve>> _dissolveEffects;
    engine::Ref<engine::GameObject> _baseGO;
    bool _showTutorial = false;
    bool _enabledFX = true;
    engine::Ref<engine::Canvas> myCanvas;
    engine::Ref<engine::GraphicRaycaster> myGraphicRaycaster;
    engine::Ref<engine::CanvasGroup> myCanvasGroup;
    engine::Ref<engine::Button> interactButton;
    engine::Ref<engine::Button> exitButton;
    engine::Ref<engine::Button> exitArea;
    engine::Ref<engine::UIImage> completionEffect;

    // State.
    bool isActive = false;
    bool isPanEnabled = true;
    bool isPanning = false;
    bool isInteractable = false;
    bool isCompleted = false;
    bool isHelpDeskAvailable = false;
    bool isShowingHelpDesk = false;
    bool isAbleToExit = true;

    // Set by level scripts; the exit callback runs only while the puzzle is unsolved.
    engine::Action OnPuzzleClickedCallback;
    engine::Action OnExitClickedCallback;

    bool IsCompleted() const { return isCompleted; }
    bool IsActive() const { return isActive; }
    bool IsPerfect() const { return _isPerfect; }
    Tarnel* TarnelBase() const { return _tarnelBase.Get(); }
    int TarnelTier() const { return _tarnelTier; }

    // The puzzle whose view is open, if any.
    static PuzzleBase* InView();

    // Creation step: wires the markers, help and exit, and hides the display's children.
    void Awake() override;
    // Frame step: entering by ray, marker swing.
    void Update() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

    // The saved form of a solved puzzle; none for kinds that keep no grid.
    virtual std::optional<std::vector<int>> GetGridMatrix();
    // Restores the puzzle as solved from its saved form, at once and without sound. The kinds that save
    // a grid override it: lines draw the grid, connect takes it as its point layout, and one-line,
    // memory and slide mark themselves solved as their own solution. The base does nothing.
    virtual void RestoreCompleted(const std::vector<int>& grid) { (void)grid; }
    // Enters the puzzle view.
    virtual void OnPuzzleClicked();
    virtual void HandleInputChanged(InputTypes input);
    virtual void HandleLeftPressed() {}
    virtual void HandleRightPressed() {}
    virtual void HandleUpPressed() {}
    virtual void HandleDownPressed() {}
    virtual void HandleNextPressed() {}
    virtual void HandlePrevPressed() {}
    virtual void HandleCrossPressed() {}
    virtual void HandleCancelPressed() {}
    virtual void HandleL1Pressed() {}
    virtual void HandleL2Pressed() {}
    virtual void HandleR1Pressed() {}
    virtual void HandleR2Pressed() {}
    // Leaves the puzzle view.
    virtual void OnExitClicked();
    // Called by the kinds at the end of their own test.
    virtual void CheckCompleted();
    virtual void SetInactiveState(bool inactive, bool animated, float delay);
    virtual void ActivateRigidbody(float delay, engine::Vector3 torque);
    // forward dissolves the puzzle away, backward brings it in; a duration of 0 or less is at once.
    virtual void ActivateDissolve(float delay, float duration, bool forward);
    virtual void OnHelpClicked();
    virtual void OnExitAreaEnter(engine::PointerEventData& data);
    virtual void OnExitAreaExit(engine::PointerEventData& data);
    virtual void OnHelpGranted(bool success) { (void)success; }
    virtual void OnCellDown(engine::GameObject* cell) { (void)cell; }
    virtual void OnCellUp(engine::PointerEventData& data, engine::GameObject* cell) {
        (void)data;
        (void)cell;
    }
    void OnEndDrag(engine::PointerEventData& data) override { (void)data; }
    void OnBeginDrag(engine::PointerEventData& data) override { (void)data; }
    void OnDrag(engine::PointerEventData& data) override { (void)data; }
    void OnPointerDown(engine::PointerEventData& data) override { (void)data; }
    void OnPointerUp(engine::PointerEventData& data) override { (void)data; }

    // tier is 0-based.
    void SetTarnelData(Tarnel* tower, int tier);
    // Enables the trigger zone when state is true and the puzzle may still be entered, else disables
    // it (which also clears isInteractable).
    void SetColliderState(bool state);
    void SetPanCameraEnabled(bool enabled) { isPanEnabled = enabled; }
    void SetAbleToExit(bool state) { isAbleToExit = state; }

    void ShowHelpDesk();
    void HideHelpDesk(bool instant);
    // The success (white) or failure (red) flash over the panel, with its sound.
    void PlayEffect(bool success);

    void RegisterGamepadHandles();
    void UnregisterGamepadHandles();
    void CheckTutorial();
    void OnCameraShakeEnded();

    void OnHelpDownEvent(engine::PointerEventData& data);
    void OnHelpUpExit(engine::PointerEventData& data);
    void OnExitDownEvent(engine::PointerEventData& data);
    void OnExitUpExit(engine::PointerEventData& data);

    // The marker angles a puzzle aims at, by mirroring.
    float ClosedAngle() const { return _isExitMirrored ? MirroredMarkerClosedAngle : MarkerClosedAngle; }
    float OpenAngle() const { return _isExitMirrored ? MirroredMarkerOpenAngle : MarkerOpenAngle; }

protected:
    // The completion steps that follow a kind's own success flash and wait, in the kind's order.
    void RunCompletionSteps();
    // Tells the tower of this puzzle's completion, once, also across a restore.
    void NotifyTarnel();
    // A failed attempt: one mistake on the chapter, and the help desk again while the view is open.
    void CountMistake();
    bool IsInTrigger() const { return _isInTrigger; }

    // Invoked when a pan in or out ends.
    engine::Action OnCameraPanIn;
    engine::Action OnCameraPanOut;

    bool _baseNotified = false;
    bool _isPerfect = true;
    bool _exitThisFrame = false;
    bool _isInTrigger = false;
    int _tarnelTier = 0;
    engine::Ref<Tarnel> _tarnelBase;
    float _currentHelpAngle = 0;
    float _targetAngle = MarkerClosedAngle;
    float _currentExitAngle = 0;
    float _targetExitAngle = MarkerClosedAngle;

private:
    bool TryEnterByRay();
    // The open view's keys with keyboard and mouse: the exit keys leave, the help key takes the help
    // desk's help when it is offered.
    void HandleDesktopKeys();
    void SwingMarkers();
    void SetDisplayChildrenActive(bool state);
    bool ZoneContains(const engine::Vector3& worldPoint) const;
    engine::Routine IE_PanCamera(bool panIn);
    engine::Routine IE_RepairShake();
    engine::Routine IE_PlayEffect(bool success);
    engine::Routine IE_ActivateDissolve(float delay, float duration, bool forward);
    engine::Routine IE_ActivateRigidbody(float delay, engine::Vector3 torque);

    engine::Coroutine _flashRoutine;
    bool _shakeHooked = false;
    bool _gamepadHooked = false;
};
