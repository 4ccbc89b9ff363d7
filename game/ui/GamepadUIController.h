#pragma once
#include <optional>
#include <vector>

#include "engine/core/Event.h"
#include "engine/math/Color.h"
#include "engine/render/Bounds.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/Singleton.h"
#include "game/puzzles/Direction.h"
#include "game/ui/UIFollow.h"

namespace engine {
class Scene;
enum class LoadSceneMode;
} // namespace engine

// The overlay of gamepad play inside puzzles: a frame on the selected element with arrows for the
// directions it may move, help panels, and the pad's buttons turned into events the puzzle listens to.
class GamepadUIController : public Singleton<GamepadUIController> {
    TARNEL_OBJECT(GamepadUIController)
public:
    engine::Action OnLeftPressed;
    engine::Action OnRightPressed;
    engine::Action OnUpPressed;
    engine::Action OnDownPressed;
    // Kept for listeners that subscribe to it; nothing raises it.
    engine::Action OnExitPressed;
    engine::Action OnCancelPressed;
    engine::Action OnNextPressed;
    engine::Action OnPrevPressed;
    engine::Action OnCrossPressed;
    engine::Action OnL1Pressed;
    engine::Action OnL2Pressed;
    engine::Action OnR1Pressed;
    engine::Action OnR2Pressed;

    engine::Ref<engine::Canvas> _parentCanvas;
    engine::Ref<engine::CanvasGroup> _canvasGroup;
    engine::Ref<engine::UIImage> _selection;
    // Indexed by Direction: up, down, left, right.
    std::vector<engine::Ref<engine::UIImage>> _directions;
    std::vector<engine::Ref<engine::GameObject>> _frameEffect;
    engine::Ref<engine::RectTransform> _selectionRect;
    std::vector<engine::Ref<engine::GameObject>> _directionalGO;
    std::vector<engine::Ref<engine::RectTransform>> _directionalRT;
    engine::Ref<engine::GameObject> _buttons;
    engine::Ref<engine::GameObject> _helpDpad;
    std::vector<engine::Ref<engine::GameObject>> _dpadEffects;
    engine::Ref<UIFollow> _follow;
    // Indexed by puzzle type.
    std::vector<engine::Ref<engine::GameObject>> _helpPuzzles;
    engine::Ref<engine::UIImage> _gridOverlay;

    void SetActive(bool state, bool instant);
    // Selects an element: the frame takes size + sizeAdjust and follows target (none hides the frame),
    // with an arrow shown for each direction the selection may move in.
    void SetSelection(engine::Transform* target, engine::Vector2 size,
                      const std::vector<Direction>& availableDirections = {},
                      engine::Vector2 sizeAdjust = {0, 0}, engine::Vector3 followOffset = {0, 0, 0},
                      bool localFollowOffset = false);
    // The frame covers the box's screen extent on the main camera.
    void SetSelection(engine::Transform* target, const engine::Bounds& bounds,
                      const std::vector<Direction>& availableDirections = {},
                      engine::Vector2 sizeAdjust = {0, 0}, engine::Vector3 followOffset = {0, 0, 0});
    // Paints every arrow black, then the listed ones red.
    void SetDirectionsWarning(const std::vector<Direction>& directions);
    void SetDpadHelpVisibleState(bool state, Direction direction);
    void SetHelpVisibleState(int puzzleType, bool state);
    void SetGridOverlayColor(engine::Color color);
    void SetGridOverlayVisibleState(bool state);
    void SetFrameEffectVisibleState(bool state);
    void SetButtonsVisibleState(bool state);
    void SetSelectedState(bool state) { _isSelected = state; }

    bool IsActive() const { return _isActive; }
    bool IsSelected() const { return _isSelected; }
    const std::optional<std::vector<Direction>>& AvailableDirections() const { return _availableDirections; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode mode);
    void OnSceneUnloaded(engine::Scene& scene);
    bool IsAvailable(Direction direction) const;
    void PaintArrows(engine::Color color);

    bool _isActive = false;
    bool _isSelected = false;
    // None until the first selection after the overlay was switched on.
    std::optional<std::vector<Direction>> _availableDirections;
    uint64_t _loadedListener = 0;
    uint64_t _unloadedListener = 0;
};
