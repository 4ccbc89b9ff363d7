/*
 * Keeps one active input type and reads the devices for the rest of the game. Update eases the
 * look modifier, then probes keyboard and mouse, gamepad and touch; a probe that sees its device
 * used calls SwitchTo, which records the frame and type and raises OnInputChanged. Pad connection
 * events lead into the same path, and a scene load pauses the probes. The axis and button queries
 * branch on the stored type, taking sensitivity and the stick swap from the saved options.
 */
#include "game/input/InputManager.h"

#include <array>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/time/Clock.h"
#include "game/foundation/GameSettings.h"

TARNEL_REGISTER(InputManager, Behaviour) {
    t.Field("_lookSensitivityModifierTarget", &InputManager::_lookSensitivityModifierTarget);
}

namespace {

using engine::Input;
using engine::KeyCode;

// Of the keys, only these movement keys hand control to the keyboard: Space or H pressed during
// pad play does not switch.
constexpr std::array kSwitchKeys{KeyCode::W,          KeyCode::A,        KeyCode::S,
                                 KeyCode::D,          KeyCode::UpArrow,  KeyCode::LeftArrow,
                                 KeyCode::RightArrow, KeyCode::DownArrow};

// Holds all fourteen SimpleJoystickButton values. A new button must be added here too, or pressing
// it will not make the gamepad active.
constexpr std::array kProbedButtons{
    SimpleJoystickButton::Cross,  SimpleJoystickButton::Circle, SimpleJoystickButton::Triangle,
    SimpleJoystickButton::Square, SimpleJoystickButton::R1,     SimpleJoystickButton::R2,
    SimpleJoystickButton::L1,     SimpleJoystickButton::L2,     SimpleJoystickButton::Left,
    SimpleJoystickButton::Right,  SimpleJoystickButton::Up,     SimpleJoystickButton::Down,
    SimpleJoystickButton::Select, SimpleJoystickButton::Start};

// The three pad helpers read the device whatever the active type is. ProbeGamepad needs that,
// since the public button queries answer false until the gamepad has taken over.
bool PadHeld(SimpleJoystickButton button) {
    auto control = GamepadControlOf(button);
    return control && Input::GetGamepadButton(*control);
}

bool PadWentDown(SimpleJoystickButton button) {
    auto control = GamepadControlOf(button);
    return control && Input::GetGamepadButtonDown(*control);
}

bool PadWentUp(SimpleJoystickButton button) {
    auto control = GamepadControlOf(button);
    return control && Input::GetGamepadButtonUp(*control);
}

// The d-pad adds a full step on top of the stick; the negative direction wins when both are held.
float DpadTerm(SimpleJoystickButton negative, SimpleJoystickButton positive) {
    if (PadHeld(negative)) return -1;
    if (PadHeld(positive)) return 1;
    return 0;
}

} // namespace

void InputManager::Start() {
    _lastMousePosition = Input::MousePosition();
    if (auto* scenes = engine::Engine::Current().GetSystem<engine::SceneManager>())
        scenes->sceneLoaded.Add(this, &InputManager::OnSceneLoaded);
    // Kept so that OnDestroy unsubscribes from the same object, whatever Input::Current() returns
    // by then.
    _deviceSource = &Input::Current();
    _deviceSource->gamepadChanged.Add(this, &InputManager::OnDeviceChanged);

    ProbeGamepad(true);
    // Touch devices start in touch mode and hand over on first use of anything else. Without a touch
    // screen that would show the on-screen controls on a desktop, so there the start type is the pad
    // found above or else keyboard and mouse.
    if (Input::TouchSupported()) {
        _currentInput = InputTypes::Touch;
    } else if (_currentInput == InputTypes::Gamepad) {
        // SwitchTo has already announced the gamepad from inside ProbeGamepad; going on would
        // raise the event twice.
        return;
    }
    // Gives listeners a first event even when the type is still the default. On a touch device
    // with a pad connected they hear Gamepad first, then Touch.
    OnInputChanged.Invoke(_currentInput);
}

void InputManager::Update() {
    // Closes a fifth of the gap each frame, whatever the frame's length: with a target of 0.5 the
    // modifier goes 1, 0.9, 0.82, 0.756.
    _lookSensitivityModifierCurrent =
        engine::Lerp(_lookSensitivityModifierCurrent, _lookSensitivityModifierTarget, LookModifierFollow);
    if (_timeout > 0) {
        _timeout -= engine::Time::DeltaTime();
        // Tracked during the pause too, so pointer movement made meanwhile is not taken for fresh
        // use when probing resumes.
        _lastMousePosition = Input::MousePosition();
        return;
    }
    // Order matters when two devices are used in one frame: each probe may switch and raise its
    // event, and the last one stands.
    ProbeKeyboardAndMouse();
    ProbeGamepad(false);
    ProbeTouch();
}

void InputManager::OnDestroy() {
    if (_deviceSource) _deviceSource->gamepadChanged.Remove(this, &InputManager::OnDeviceChanged);
    _deviceSource = nullptr;
    Singleton<InputManager>::OnDestroy();
}

void InputManager::OnSceneLoaded(engine::Scene&, engine::LoadSceneMode) {
    _timeout = SceneLoadTimeout;
}

void InputManager::OnDeviceChanged(const engine::GamepadEvent& event) {
    switch (event.change) {
    case engine::GamepadChange::Added:
        engine::Log::Info("New device added: " + event.name);
        ProbeGamepad(true);
        break;
    case engine::GamepadChange::Reconnected:
        engine::Log::Info("Device reconnected: " + event.name);
        ProbeGamepad(true);
        break;
    case engine::GamepadChange::Removed:
        engine::Log::Info("Device removed: " + event.name);
        // Only losing the pad in use changes the type: an idle second pad going away must not take the
        // player off the mouse, and a pad still connected has already become the current one.
        if (_currentInput == InputTypes::Gamepad && !Input::GamepadConnected()) SwitchTo(FallbackInput());
        break;
    case engine::GamepadChange::Remapped:
        ProbeGamepad(true);
        break;
    }
}

void InputManager::ProbeKeyboardAndMouse() {
    engine::Vector2 position = Input::MousePosition();
    // With the pointer locked the position stands still and only the delta tells of movement.
    bool moved = Input::MousePresent() &&
                 (position != _lastMousePosition || Input::MouseDelta() != engine::Vector2(0));
    // Stored before the early returns, so the next frame compares with this position even when no
    // switch follows.
    _lastMousePosition = position;
    bool keyDown = false;
    for (KeyCode key : kSwitchKeys)
        keyDown = keyDown || Input::GetKeyDown(key);
    if (!moved && !keyDown) return;
    if (_currentInput == InputTypes::KeyboardAndMouse) return;
    SwitchTo(InputTypes::KeyboardAndMouse, " " + Input::InputString());
}

void InputManager::ProbeGamepad(bool forced) {
    if (!Input::GamepadConnected()) return;
    bool activity = false;
    for (SimpleJoystickButton button : kProbedButtons)
        activity = activity || PadWentDown(button);
    for (engine::GamepadStick stick : {engine::GamepadStick::Left, engine::GamepadStick::Right}) {
        engine::Vector2 v = Input::GetStick(stick);
        activity = activity || v.x != 0 || v.y != 0;
    }
    // Forcing skips the activity test but not the connection test above. A gamepad already active
    // stops here, so a held stick does not raise the event every frame.
    if ((!forced && !activity) || _currentInput == InputTypes::Gamepad) return;
    SwitchTo(InputTypes::Gamepad);
}

void InputManager::ProbeTouch() {
    if (_currentInput == InputTypes::Touch) return;
    for (const engine::Touch& touch : Input::Current().Touches()) {
        // Only a new contact with an id from 0 to 9 counts, so a finger still resting on the
        // screen cannot take control back from the mouse or pad.
        if (touch.fingerId < 0 || touch.fingerId >= FingerCount || touch.phase != engine::TouchPhase::Began)
            continue;
        SwitchTo(InputTypes::Touch);
        return;
    }
}

void InputManager::SwitchTo(InputTypes type, std::string_view logDetail) {
    // Frame and type are set before the event, so listeners that query this manager already see
    // the new type.
    _inputChangedFrame = engine::Time::FrameCount();
    _currentInput = type;
    engine::Log::Info(std::string("Input changed: ") + InputTypeName(type) + std::string(logDetail));
    OnInputChanged.Invoke(type);
}

InputTypes InputManager::FallbackInput() const {
    return Input::TouchSupported() ? InputTypes::Touch : InputTypes::KeyboardAndMouse;
}

const Options& InputManager::CurrentOptions() const {
    // Static, so the returned reference stays valid when there is no GameSettings instance.
    static const Options defaults;
    GameSettings* settings = GameSettings::Instance();
    return settings ? settings->saveData.options : defaults;
}

engine::Vector2 InputManager::MoveStick() const {
    bool switched = CurrentOptions().isControlsSwitched;
    return Input::GetStick(switched ? engine::GamepadStick::Right : engine::GamepadStick::Left);
}

engine::Vector2 InputManager::LookStick() const {
    bool switched = CurrentOptions().isControlsSwitched;
    return Input::GetStick(switched ? engine::GamepadStick::Left : engine::GamepadStick::Right);
}

float InputManager::GetMoveAxisX() const {
    if (_currentInput != InputTypes::Gamepad) return Input::GetAxis("Horizontal");
    if (!Input::GamepadConnected()) return 0;
    // The sum is not clamped: the stick at 0.6 gives 1.6 with d-pad right held and -0.4 with d-pad
    // left.
    return MoveStick().x + DpadTerm(SimpleJoystickButton::Left, SimpleJoystickButton::Right);
}

float InputManager::GetMoveAxisY() const {
    if (_currentInput != InputTypes::Gamepad) return Input::GetAxis("Vertical");
    if (!Input::GamepadConnected()) return 0;
    return MoveStick().y + DpadTerm(SimpleJoystickButton::Down, SimpleJoystickButton::Up);
}

// Mouse and touch deltas take both sensitivity and the eased modifier: a delta of 2 at 0.45 and
// 0.5 gives 0.45. The stick takes sensitivity alone and is a rate, which MouseLook multiplies by
// frame time.
float InputManager::GetLookAxisX() const {
    float s = CurrentOptions().sensitivity;
    switch (_currentInput) {
    case InputTypes::KeyboardAndMouse:
        return Input::GetAxis("Mouse X") * s * _lookSensitivityModifierCurrent;
    case InputTypes::Touch:
        return Input::GetAxis("Look X") * s * _lookSensitivityModifierCurrent;
    case InputTypes::Gamepad:
        return Input::GamepadConnected() ? LookStick().x * s : 0;
    }
    return 0;
}

float InputManager::GetLookAxisY() const {
    float s = CurrentOptions().sensitivity;
    switch (_currentInput) {
    case InputTypes::KeyboardAndMouse:
        return Input::GetAxis("Mouse Y") * s * _lookSensitivityModifierCurrent;
    case InputTypes::Touch:
        return Input::GetAxis("Look Y") * s * _lookSensitivityModifierCurrent;
    case InputTypes::Gamepad:
        return Input::GamepadConnected() ? LookStick().y * s : 0;
    }
    return 0;
}

bool InputManager::GamepadButtonsReadable() const {
    return _currentInput == InputTypes::Gamepad && _inputChangedFrame != engine::Time::FrameCount() &&
           Input::GamepadConnected();
}

// Reports the held state, so it stays true throughout a press; GetButtonPressed is the one that
// answers once.
bool InputManager::GetButtonDown(SimpleJoystickButton button) const {
    return GamepadButtonsReadable() && PadHeld(button);
}

bool InputManager::GetButtonPressed(SimpleJoystickButton button) const {
    return GamepadButtonsReadable() && PadWentDown(button);
}

bool InputManager::GetButtonUp(SimpleJoystickButton button) const {
    return GamepadButtonsReadable() && PadWentUp(button);
}

// The pad buttons go through GetButtonPressed, so a shoulder press that takes over from the mouse
// does not also fire.
bool InputManager::GetFireButtonPressed() const {
    switch (_currentInput) {
    case InputTypes::KeyboardAndMouse:
        return Input::GetMouseButtonDown(0) || Input::GetKeyDown(KeyCode::Space);
    case InputTypes::Touch:
        return false;
    case InputTypes::Gamepad:
        return GetButtonPressed(SimpleJoystickButton::Cross) || GetButtonPressed(SimpleJoystickButton::L1) ||
               GetButtonPressed(SimpleJoystickButton::R1) || GetButtonPressed(SimpleJoystickButton::L2) ||
               GetButtonPressed(SimpleJoystickButton::R2);
    }
    return false;
}

bool InputManager::GetExitButtonPressed() const {
    switch (_currentInput) {
    case InputTypes::KeyboardAndMouse:
        return Input::GetMouseButtonDown(1) || Input::GetKeyDown(KeyCode::Backspace);
    case InputTypes::Touch:
        return false;
    case InputTypes::Gamepad:
        return GetButtonPressed(SimpleJoystickButton::Circle);
    }
    return false;
}

bool InputManager::GetHelpButtonPressed() const {
    return _currentInput == InputTypes::KeyboardAndMouse && Input::GetKeyDown(KeyCode::H);
}

bool InputManager::GetEscapeButtonPressed() const {
    // The keyboard's Escape is read in touch mode as well.
    if (_currentInput != InputTypes::Gamepad) return Input::GetKeyDown(KeyCode::Escape);
    return GetButtonPressed(SimpleJoystickButton::Start) || GetButtonPressed(SimpleJoystickButton::Select);
}

bool InputManager::GetMoveJoystickSecondaryZoneDown() const {
    return _currentInput == InputTypes::Touch && Input::GetButton("SecondaryZone");
}
