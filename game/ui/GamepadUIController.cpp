/*
 * Runs the overlay shown while a puzzle is played with a gamepad. SetActive switches it on or off,
 * SetSelection frames an element and stores the directions it may move in, and Update fades the
 * canvas group and raises the button events. The active flag, the selected flag and the optional
 * direction list tie these together: the overlay fades in when both flags are set, and directional
 * and shoulder events need the list to hold a value. Scene loads and unloads switch the overlay
 * off, so a selection does not outlive its scene.
 */
#include "game/ui/GamepadUIController.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/core/Engine.h"
#include "engine/rendering/Camera.h"
#include "engine/scene/SceneManager.h"
#include "game/input/InputManager.h"

namespace {

// Share of the remaining alpha gap closed by one Update, not a duration. At 0.1 a fade from 0
// toward 1 runs 0.1, 0.19, 0.271; at 0.5 a fade from 1 toward 0 runs 0.5, 0.25, 0.125.
constexpr float kActiveEasing = 0.1f;
constexpr float kInactiveEasing = 0.5f;
constexpr float kArrowWidth = 100;
constexpr float kGridOverlayAlpha = 0.5f;

// Matches on a lowercased copy of the name, so "MainMenu_2" counts as well. The lambda takes
// unsigned char because tolower is undefined for negative char values.
bool IsMainMenu(const engine::Scene& scene) {
    std::string name = scene.name();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name.find("mainmenu") != std::string::npos;
}

// Uses the direction's numeric value as the slot. A negative value becomes a huge size_t and fails
// the bounds check like one past the end, so both give null, as does an empty reference.
template <class T> T* At(const std::vector<engine::Ref<T>>& list, Direction direction) {
    const auto index = static_cast<size_t>(direction);
    return index < list.size() ? list[index].Get() : nullptr;
}

void SetObjectActive(const engine::Ref<engine::GameObject>& go, bool state) {
    if (engine::GameObject* g = go.Get()) g->SetActive(state);
}

} // namespace

TARNEL_REGISTER(GamepadUIController, engine::Behaviour) {
    t.Field("_parentCanvas", &GamepadUIController::_parentCanvas)
        .Field("_canvasGroup", &GamepadUIController::_canvasGroup)
        .Field("_selection", &GamepadUIController::_selection)
        .Field("_directions", &GamepadUIController::_directions)
        .Field("_frameEffect", &GamepadUIController::_frameEffect)
        .Field("_selectionRect", &GamepadUIController::_selectionRect)
        .Field("_directionalGO", &GamepadUIController::_directionalGO)
        .Field("_directionalRT", &GamepadUIController::_directionalRT)
        .Field("_buttons", &GamepadUIController::_buttons)
        .Field("_helpDpad", &GamepadUIController::_helpDpad)
        .Field("_dpadEffects", &GamepadUIController::_dpadEffects)
        .Field("_follow", &GamepadUIController::_follow)
        .Field("_helpPuzzles", &GamepadUIController::_helpPuzzles)
        .Field("_gridOverlay", &GamepadUIController::_gridOverlay);
    t.Method("SetGridOverlayVisibleState", &GamepadUIController::SetGridOverlayVisibleState)
        .Method("SetFrameEffectVisibleState", &GamepadUIController::SetFrameEffectVisibleState)
        .Method("SetButtonsVisibleState", &GamepadUIController::SetButtonsVisibleState)
        .Method("SetSelectedState", &GamepadUIController::SetSelectedState);
}

void GamepadUIController::Start() {
    // Without a scene manager nothing is subscribed, and switching the overlay off is left to
    // direct SetActive calls.
    auto* scenes = engine::Engine::Current().GetSystem<engine::SceneManager>();
    if (!scenes) return;
    _loadedListener = scenes->sceneLoaded.Add(this, &GamepadUIController::OnSceneLoaded);
    _unloadedListener = scenes->sceneUnloaded.Add(this, &GamepadUIController::OnSceneUnloaded);
}

// The engine may already be gone at shutdown, so its existence is checked before Current is used.
// The listeners are bound to this object and have to be removed before it dies.
void GamepadUIController::OnDestroy() {
    if (engine::Engine::Exists())
        if (auto* scenes = engine::Engine::Current().GetSystem<engine::SceneManager>()) {
            scenes->sceneLoaded.Remove(_loadedListener);
            scenes->sceneUnloaded.Remove(_unloadedListener);
        }
    // The override replaces the base version, so the singleton's own cleanup has to be called
    // explicitly.
    Singleton<GamepadUIController>::OnDestroy();
}

// Entering the main menu fades the overlay out; loading another scene leaves it as it is.
void GamepadUIController::OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode) {
    if (IsMainMenu(scene)) SetActive(false, false);
}

// The reverse test of OnSceneLoaded: leaving a scene that is not the main menu switches the
// overlay off, while unloading the menu changes nothing.
void GamepadUIController::OnSceneUnloaded(engine::Scene& scene) {
    if (!IsMainMenu(scene)) SetActive(false, false);
}

// Input blocking changes at once, but alpha is written here only for an instant switch; otherwise
// Update eases it. Switching on selects nothing, so a SetSelection call should follow.
void GamepadUIController::SetActive(bool state, bool instant) {
    if (engine::CanvasGroup* group = _canvasGroup.Get()) {
        group->interactable = state;
        group->blocksRaycasts = state;
        if (instant) group->alpha = state ? 1.0f : 0.0f;
    }
    _isActive = state;
    if (state) return;
    // The next puzzle starts from no selection, so it gets no events or frame left over from this one.
    _isSelected = false;
    // Dropping the list, rather than emptying it, is what stops Update from raising directional
    // and shoulder events.
    _availableDirections.reset();
    // The grid and the puzzle help panels vanish immediately, even when the rest of the overlay
    // fades.
    if (engine::UIImage* overlay = _gridOverlay.Get()) overlay->SetEnabled(false);
    for (const auto& panel : _helpPuzzles)
        SetObjectActive(panel, false);
}

// Stores the selection whether or not the overlay is active; Update raises no events from it until
// SetActive(true). A null target hides the frame image but still counts as selected.
void GamepadUIController::SetSelection(engine::Transform* target, engine::Vector2 size,
                                       const std::vector<Direction>& availableDirections,
                                       engine::Vector2 sizeAdjust, engine::Vector3 followOffset,
                                       bool localFollowOffset) {
    // A size of 200 by 80 with an adjustment of 20 by 10 gives a frame of 220 by 90.
    const engine::Vector2 frame = size + sizeAdjust;
    _isSelected = true;
    // An empty list is still a value: no direction is available then, but the shoulder buttons
    // keep raising their events.
    _availableDirections = availableDirections;
    if (engine::RectTransform* rect = _selectionRect.Get()) rect->sizeDelta = frame;
    if (engine::UIImage* image = _selection.Get()) image->SetEnabled(target != nullptr);
    // Both offset settings are in place before the target is handed over, so the follower never
    // gets the new target with the previous selection's offset.
    if (UIFollow* follow = _follow.Get()) {
        follow->offset = followOffset;
        follow->_localOffset = localFollowOffset;
        follow->SetObjectToFollow(target);
    }
    // Hides the previous selection's arrows first, since the loop at the end only switches arrows
    // on.
    for (const auto& arrow : _directionalGO)
        SetObjectActive(arrow, false);
    // Arrow length comes from the frame's width: for a frame 220 by 90, each arrow rect becomes
    // 100 by 220.
    for (const auto& rect : _directionalRT)
        if (engine::RectTransform* r = rect.Get()) r->sizeDelta = {kArrowWidth, frame.x};
    // Clears red from an earlier warning or white from the frame effect before the new arrows
    // appear.
    PaintArrows(engine::Color::Black());
    for (Direction d : availableDirections)
        if (engine::GameObject* arrow = At(_directionalGO, d)) arrow->SetActive(true);
}

void GamepadUIController::SetSelection(engine::Transform* target, const engine::Bounds& bounds,
                                       const std::vector<Direction>& availableDirections,
                                       engine::Vector2 sizeAdjust, engine::Vector3 followOffset) {
    // Stays zero when there is no main camera, which leaves sizeAdjust alone as the frame size.
    engine::Vector2 size{0, 0};
    if (engine::Camera* camera = engine::Camera::main()) {
        const engine::Vector3 max = camera->WorldToScreenPoint(bounds.Max());
        const engine::Vector3 min = camera->WorldToScreenPoint(bounds.Min());
        // Corners projected to (500, 300) and (300, 220) give 200 by 80. The size is measured once
        // per call, so a later camera move does not resize the frame.
        size = {max.x - min.x, max.y - min.y};
    }
    SetSelection(target, size, availableDirections, sizeAdjust, followOffset, false);
}

void GamepadUIController::PaintArrows(engine::Color color) {
    for (const auto& arrow : _directions)
        if (engine::UIImage* image = arrow.Get()) image->color = color;
}

// Changes colour, not visibility, so a listed arrow that is hidden stays hidden. An empty list
// clears an earlier warning.
void GamepadUIController::SetDirectionsWarning(const std::vector<Direction>& directions) {
    PaintArrows(engine::Color::Black());
    for (Direction d : directions)
        if (engine::UIImage* image = At(_directions, d)) image->color = engine::Color::Red();
}

void GamepadUIController::SetDpadHelpVisibleState(bool state, Direction direction) {
    SetObjectActive(_helpDpad, state);
    // Clears the effects first so that at most the one for the given direction ends up on.
    for (const auto& effect : _dpadEffects)
        SetObjectActive(effect, false);
    if (direction == Direction::none) return;
    if (engine::GameObject* effect = At(_dpadEffects, direction)) effect->SetActive(true);
}

// Visits each panel, so showing one hides the others: type 2 with state true leaves index 2 on. A
// type outside the list, or state false, hides them all.
void GamepadUIController::SetHelpVisibleState(int puzzleType, bool state) {
    for (size_t i = 0; i < _helpPuzzles.size(); ++i)
        SetObjectActive(_helpPuzzles[i], static_cast<int>(i) == puzzleType && state);
}

void GamepadUIController::SetGridOverlayColor(engine::Color color) {
    if (engine::UIImage* overlay = _gridOverlay.Get()) {
        overlay->color = color;
        // Has to follow the colour assignment, which also copies alpha; the caller's own alpha is
        // discarded.
        overlay->color.a = kGridOverlayAlpha;
    }
}

void GamepadUIController::SetGridOverlayVisibleState(bool state) {
    if (engine::UIImage* overlay = _gridOverlay.Get()) overlay->SetEnabled(state);
}

void GamepadUIController::SetFrameEffectVisibleState(bool state) {
    for (const auto& effect : _frameEffect)
        SetObjectActive(effect, state);
    // Repaints the whole set of arrows, so switching the effect either way also wipes a red
    // warning.
    PaintArrows(state ? engine::Color::White() : engine::Color::Black());
}

void GamepadUIController::SetButtonsVisibleState(bool state) {
    SetObjectActive(_buttons, state);
}

bool GamepadUIController::IsAvailable(Direction direction) const {
    // A handler raised earlier in the frame may have switched the overlay off and its selection with it.
    if (!_availableDirections) return false;
    const auto& list = *_availableDirections;
    return std::find(list.begin(), list.end(), direction) != list.end();
}

void GamepadUIController::Update() {
    // Runs before the active check so that the fade-out continues after the overlay is switched
    // off.
    if (engine::CanvasGroup* group = _canvasGroup.Get()) {
        const float target = _isActive && _isSelected ? 1.0f : 0.0f;
        // The rate depends on the active flag alone: losing just the selection fades at the slow
        // rate, switching off at the fast one.
        const float easing = _isActive ? kActiveEasing : kInactiveEasing;
        group->alpha += (target - group->alpha) * easing;
    }
    if (!_isActive) return;
    InputManager* input = InputManager::Instance();
    if (!input) return;
    auto pressed = [input](SimpleJoystickButton b) { return input->GetButtonPressed(b); };
    using B = SimpleJoystickButton;
    if (_availableDirections) {
        // Availability is asked again before each button because a handler just raised may have
        // changed the selection.
        if (IsAvailable(Direction::left) && pressed(B::Left)) OnLeftPressed();
        if (IsAvailable(Direction::right) && pressed(B::Right)) OnRightPressed();
        if (IsAvailable(Direction::up) && pressed(B::Up)) OnUpPressed();
        if (IsAvailable(Direction::down) && pressed(B::Down)) OnDownPressed();
        // The shoulder buttons are read once, before their events go out. With L1 and L2 both
        // pressed, OnPrevPressed is raised once, followed by OnL1Pressed and OnL2Pressed.
        const bool l1 = pressed(B::L1), l2 = pressed(B::L2), r1 = pressed(B::R1), r2 = pressed(B::R2);
        if (l1 || l2) OnPrevPressed();
        if (r1 || r2) OnNextPressed();
        if (l1) OnL1Pressed();
        if (l2) OnL2Pressed();
        if (r1) OnR1Pressed();
        if (r2) OnR2Pressed();
    }
    // Confirm and cancel sit outside the block above, so they work on an active overlay before
    // anything is selected.
    if (pressed(B::Cross)) OnCrossPressed();
    if (pressed(B::Circle)) OnCancelPressed();
}
