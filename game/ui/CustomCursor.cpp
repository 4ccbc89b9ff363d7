/*
 * Places the game's pointer each frame and chooses which of its looks is seen. The last request to
 * show or hide it is kept in one flag, and Start and every input change apply that flag again
 * through Visible. Visible sets the pointer object, resets the exit look, moves the pointer and
 * starts a fade of the canvas group.
 */
#include "game/ui/CustomCursor.h"

#include "engine/input/Input.h"
#include "engine/time/Clock.h"
#include "game/input/InputManager.h"

namespace {

InputTypes CurrentInput() {
    InputManager* input = InputManager::Instance();
    return input ? input->CurrentInput() : InputTypes::KeyboardAndMouse;
}

} // namespace

TARNEL_REGISTER(CustomCursor, engine::Behaviour) {
    t.Field("_cursor", &CustomCursor::_cursor)
        .Field("_main", &CustomCursor::_main)
        .Field("_exit", &CustomCursor::_exit)
        .Field("_onClick", &CustomCursor::_onClick)
        .Field("_canvas", &CustomCursor::_canvas)
        .Field("_gamepadSpeedModifier", &CustomCursor::_gamepadSpeedModifier);
    t.Method("SetExitCursorActive", &CustomCursor::SetExitCursorActive);
}

engine::RectTransform* CustomCursor::CursorRect() {
    // Looked up again while the reference is empty, so a pointer assigned later is still found.
    if (!_cursorTransform)
        if (engine::GameObject* pointer = _cursor.Get())
            _cursorTransform = dynamic_cast<engine::RectTransform*>(pointer->transform());
    return _cursorTransform.Get();
}

void CustomCursor::Start() {
    InputManager* input = InputManager::Instance();
    if (CurrentInput() == InputTypes::Touch)
        if (engine::GameObject* pointer = _cursor.Get()) pointer->SetActive(false);
    if (input) input->OnInputChanged.Add(this, &CustomCursor::OnInputChanged);
    CheckInputVisible(CurrentInput());
    // Applies a request made before Start, or hides the pointer if there was none.
    Visible(_visible);
}

void CustomCursor::OnDestroy() {
    if (InputManager::IsCreated())
        InputManager::Instance()->OnInputChanged.Remove(this, &CustomCursor::OnInputChanged);
    // This override replaces the singleton's own OnDestroy, so that has to be called explicitly.
    Singleton<CustomCursor>::OnDestroy();
}

void CustomCursor::OnInputChanged(InputTypes input) {
    CheckInputVisible(input);
    // Visible asks the manager for the input type itself, so the manager must already report the
    // new type when it raises the event.
    Visible(_visible);
}

void CustomCursor::CheckInputVisible(InputTypes input) {
    _inputVisible = input == InputTypes::KeyboardAndMouse;
}

void CustomCursor::Visible(bool value) {
    const InputTypes input = CurrentInput();
    // A request made on touch is kept, so the pointer shows once the mouse is used.
    _visible = value;
    if (input == InputTypes::Touch) {
        if (engine::GameObject* pointer = _cursor.Get()) pointer->SetActive(false);
        return;
    }
    engine::Input::Current().SetSystemCursorVisible(false);
    if (engine::GameObject* pointer = _cursor.Get()) pointer->SetActive(value);
    // Each call returns to the normal look, so an exit look must be requested again after an input
    // change.
    SetExitCursorActive(false);
    // Moved before the fade starts, so the pointer does not appear at its old place first.
    PlacePointer();
    // With a gamepad the pointer object can be active and keep moving while the group fades to 0;
    // only keyboard and mouse fade it to 1.
    CheckInputVisible(input);
    // Earlier fades are left running; each writes until it ends.
    if (gameObject()->activeInHierarchy())
        StartCoroutine(IE_Fade(value && input == InputTypes::KeyboardAndMouse ? 1.0f : 0.0f));
}

engine::Routine CustomCursor::IE_Fade(float target) {
    co_await engine::WaitForNextFrame();
    engine::CanvasGroup* group = _canvas.Get();
    if (!group) co_return;
    // Starting from the present alpha lets a fade reverse midway without a jump.
    const float start = group->alpha;
    float t = 0;
    while (t < 1) {
        // Unscaled time keeps the fade going while the game is paused. A frame of 0.07 s adds 0.2
        // of the 0.35 s.
        t += engine::Time::UnscaledDeltaTime() / FadeDuration;
        if (engine::CanvasGroup* g = _canvas.Get()) g->alpha = engine::Lerp(start, target, t);
        co_await engine::WaitForEndOfFrame();
    }
}

void CustomCursor::SetExitCursorActive(bool state) {
    if (CurrentInput() == InputTypes::Touch) return;
    if (engine::UIImage* exit = _exit.Get()) exit->gameObject()->SetActive(state);
    // This switches the objects, while Update switches the image components. With the exit look
    // on, both other looks stay hidden whatever the mouse button does.
    if (engine::UIImage* normal = _main.Get()) normal->gameObject()->SetActive(!state);
    if (engine::UIImage* pressed = _onClick.Get()) pressed->gameObject()->SetActive(!state);
}

void CustomCursor::SetCursorLocked(bool state) {
    engine::Input::Current().SetRelativeMouseMode(state);
}

engine::Vector2 CustomCursor::GetCursorPosition() {
    engine::RectTransform* rect = CursorRect();
    if (!rect) return {0, 0};
    const engine::Vector3 p = rect->position();
    return {p.x, p.y};
}

void CustomCursor::PlacePointer() {
    engine::RectTransform* rect = CursorRect();
    if (!rect) return;
    InputManager* input = InputManager::Instance();
    // The sticks move the pointer relative to where it is, and their effects add up: at a modifier
    // of 5, both held fully right move it 10 units in a frame.
    if (input && input->CurrentInput() == InputTypes::Gamepad) {
        engine::Vector3 p = rect->position();
        p.x += input->GetLookAxisX() * _gamepadSpeedModifier;
        p.y += input->GetLookAxisY() * _gamepadSpeedModifier;
        p.x += input->GetMoveAxisX() * _gamepadSpeedModifier;
        p.y += input->GetMoveAxisY() * _gamepadSpeedModifier;
        rect->SetPosition(p);
        return;
    }
    const engine::Vector2 mouse = engine::Input::MousePosition();
    // The depth is kept, as the mouse supplies only x and y.
    rect->SetPosition({mouse.x, mouse.y, rect->position().z});
}

void CustomCursor::Update() {
    // A hidden pointer is not moved, so GetCursorPosition then gives the last place it had.
    if (!_visible) return;
    PlacePointer();
    const bool held = engine::Input::GetMouseButton(0);
    if (engine::UIImage* pressed = _onClick.Get()) pressed->SetEnabled(held);
    if (engine::UIImage* normal = _main.Get()) normal->SetEnabled(!held);
}
