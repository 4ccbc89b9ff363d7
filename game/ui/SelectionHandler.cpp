/*
 * Keeps a control selected on a panel while the gamepad is in use. Enabling the panel and each
 * input change ask for the default control through Select, which may refuse, and a coroutine then
 * makes the selection and stores it in _currentSelectable. Update reads the d-pad and lets Step
 * walk on from that stored control, so both paths share the one field.
 */
#include "game/ui/SelectionHandler.h"

#include <unordered_set>

#include "engine/ui/EventSystem.h"
#include "game/input/InputManager.h"

TARNEL_REGISTER(SelectionHandler, engine::Behaviour) {
    t.Field("_defaultSelection", &SelectionHandler::_defaultSelection);
    t.Method("Select", &SelectionHandler::Select);
}

void SelectionHandler::OnEnable() {
    if (InputManager* input = InputManager::Instance())
        input->OnInputChanged.Add(this, &SelectionHandler::OnInputChanged);
    Select(_defaultSelection.Get());
}

// Undoes the subscription made in OnEnable, so a hidden panel does not react to input changes.
void SelectionHandler::OnDisable() {
    if (InputManager::IsCreated())
        InputManager::Instance()->OnInputChanged.Remove(this, &SelectionHandler::OnInputChanged);
    if (engine::EventSystem* events = engine::EventSystem::current()) events->SetSelectedGameObject(nullptr);
}

void SelectionHandler::OnInputChanged(InputTypes) {
    Select(_defaultSelection.Get());
}

void SelectionHandler::Select(engine::Selectable* button) {
    InputManager* input = InputManager::Instance();
    // A panel without a default selection ignores each request, even one that names another
    // button.
    if (!_defaultSelection || !input || input->CurrentInput() != InputTypes::Gamepad) return;
    if (!gameObject()->activeInHierarchy()) return;
    StartCoroutine(IE_Select(engine::Ref<engine::Selectable>(button)));
}

engine::Routine SelectionHandler::IE_Select(engine::Ref<engine::Selectable> button) {
    co_await engine::WaitForNextFrame();
    // The button is looked up only after the wait, since it may be gone by then.
    engine::Selectable* target = button.Get();
    if (!target) co_return;
    target->Select();
    _currentSelectable = target;
}

engine::Selectable* SelectionHandler::Step(SimpleJoystickButton direction) const {
    engine::Selectable* start = _currentSelectable.Get();
    // A ring of hidden controls that does not lead back to the start would otherwise walk for ever.
    std::unordered_set<const engine::Selectable*> visited{start};
    for (engine::Selectable* at = start;;) {
        engine::Selectable* next = nullptr;
        switch (direction) {
        case SimpleJoystickButton::Left:
            next = at->FindSelectableOnLeft();
            break;
        case SimpleJoystickButton::Right:
            next = at->FindSelectableOnRight();
            break;
        case SimpleJoystickButton::Up:
            next = at->FindSelectableOnUp();
            break;
        // Down needs no case of its own, because Update passes only the four directions.
        default:
            next = at->FindSelectableOnDown();
            break;
        }
        // Ends the walk where the chain ends or meets a control already seen. From A through a
        // hidden B back to A, inserting A fails and the result is none.
        if (!next || !visited.insert(next).second) return nullptr;
        if (next->gameObject()->activeInHierarchy()) return next;
        at = next;
    }
}

void SelectionHandler::Update() {
    InputManager* input = InputManager::Instance();
    engine::EventSystem* events = engine::EventSystem::current();
    if (!input || input->CurrentInput() != InputTypes::Gamepad || !events) return;
    engine::GameObject* selected = events->currentSelectedGameObject();
    if (!selected) return;
    // Step needs a control to start from, so the event system's selection is adopted when none is
    // stored. A selected object without a Selectable gives nothing to walk from.
    if (!_currentSelectable) {
        _currentSelectable = selected->GetComponent<engine::Selectable>();
        if (!_currentSelectable) return;
    }
    using B = SimpleJoystickButton;
    for (B direction : {B::Left, B::Right, B::Up, B::Down}) {
        if (!input->GetButtonPressed(direction)) continue;
        if (engine::Selectable* next = Step(direction)) {
            next->Select();
            _currentSelectable = next;
        }
        // At most one step per frame: the first pressed direction in the listed order wins, even
        // if it leads nowhere.
        return;
    }
}
