/*
 * Relays clicks on numbered button pairs to the action lists and fades the whole group in or out.
 * SetActive replaces both lists, so subscribers must be added after it, not before. The index that
 * comes with a click picks the action, while _isActive sets the fade target and decides whether
 * the exit button may change the cursor.
 */
#include "game/ui/StoneUIController.h"

#include <algorithm>

#include "game/ui/CustomCursor.h"

namespace {

// Share of the remaining fade covered per frame: from 0 the alpha goes to 0.1, then 0.19, then
// 0.271.
constexpr float kEasing = 0.1f;

// An index outside the list is ignored, which also covers a click that comes after SetActive was
// called without stones and left the lists empty.
void Raise(const std::vector<engine::Action>& list, int index) {
    if (index >= 0 && static_cast<size_t>(index) < list.size()) list[static_cast<size_t>(index)].Invoke();
}

} // namespace

TARNEL_REGISTER(StoneUIController, engine::Behaviour) {
    t.Field("_canvasGroup", &StoneUIController::_canvasGroup).Field("_follow", &StoneUIController::_follow);
    t.Method("OnLeftClick", &StoneUIController::OnLeftClick)
        .Method("OnRightClick", &StoneUIController::OnRightClick)
        .Method("ExitClicked", &StoneUIController::ExitClicked)
        .Method("ExitEnter", &StoneUIController::ExitEnter)
        .Method("ExitExit", &StoneUIController::ExitExit);
}

void StoneUIController::SetActive(bool state, const std::vector<engine::Transform*>& objectsToFollow) {
    // Input switches at once while the alpha changes gradually in Update, so a group that is
    // fading out already ignores clicks.
    if (engine::CanvasGroup* group = _canvasGroup.Get()) {
        group->interactable = state;
        group->blocksRaycasts = state;
    }
    OnLeftClicked = std::vector<engine::Action>(objectsToFollow.size());
    OnRightClicked = std::vector<engine::Action>(objectsToFollow.size());
    // The shorter list sets the range: with 3 stones and 2 followers, the third stone gets its
    // action slots but no follower.
    const size_t pointed = std::min(objectsToFollow.size(), _follow.size());
    for (size_t i = 0; i < pointed; ++i)
        if (UIFollow* follow = _follow[i].Get()) {
            follow->SetObjectToFollow(objectsToFollow[i]);
            follow->SetEnabled(state);
        }
    _isActive = state;
}

void StoneUIController::SetObjectToFollow(int index, engine::Transform* target) {
    if (index < 0 || static_cast<size_t>(index) >= _follow.size()) return;
    if (UIFollow* follow = _follow[static_cast<size_t>(index)].Get()) follow->SetObjectToFollow(target);
}

void StoneUIController::OnLeftClick(int index) {
    Raise(OnLeftClicked, index);
}

void StoneUIController::OnRightClick(int index) {
    Raise(OnRightClicked, index);
}

void StoneUIController::ExitClicked() {
    OnExitClicked.Invoke();
}

void StoneUIController::ExitEnter() {
    if (CustomCursor* cursor = CustomCursor::Instance(); cursor && _isActive)
        cursor->SetExitCursorActive(true);
}

void StoneUIController::ExitExit() {
    if (CustomCursor* cursor = CustomCursor::Instance(); cursor && _isActive)
        cursor->SetExitCursorActive(false);
}

void StoneUIController::Update() {
    if (engine::CanvasGroup* group = _canvasGroup.Get())
        group->alpha += ((_isActive ? 1.0f : 0.0f) - group->alpha) * kEasing;
}
