/*
 * Forwards static input queries to whichever InputState is current, so game code needs no pointer
 * to it. Every query looks up Current() again, so a switch through SetCurrent takes effect at the
 * next call. Nothing is cached here: frame timing, range checks and the choice of the current pad
 * are the state's own work.
 */
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputState.h"

namespace engine {

// Static view of the running engine's input, as the game code reads it. Without a current state the
// queries read an idle one: nothing held, no touches, no pads.
class Input {
public:
    // The pointer is kept, not owned. Pass null before the state is destroyed, or later queries
    // read a dead object.
    static void SetCurrent(InputState* state);
    // Gives the state itself, not a copy. Listeners and settings placed on it stay with that state
    // when another becomes current.
    static InputState& Current();

    static bool GetKey(KeyCode key) { return Current().GetKey(key); }
    static bool GetKeyDown(KeyCode key) { return Current().GetKeyDown(key); }
    static bool GetKeyUp(KeyCode key) { return Current().GetKeyUp(key); }
    static bool AnyKey() { return Current().AnyKey(); }
    static bool AnyKeyDown() { return Current().AnyKeyDown(); }
    // Refers to the state's own buffer, which the next BeginFrame clears; copy the text to keep
    // it.
    static const std::string& InputString() { return Current().InputString(); }

    static Vector2 MousePosition() { return Current().MousePosition(); }
    static Vector2 MouseDelta() { return Current().MouseDelta(); }
    static Vector2 MouseScrollDelta() { return Current().MouseScrollDelta(); }
    static bool GetMouseButton(int button) { return Current().GetMouseButton(button); }
    static bool GetMouseButtonDown(int button) { return Current().GetMouseButtonDown(button); }
    static bool GetMouseButtonUp(int button) { return Current().GetMouseButtonUp(button); }
    static bool MousePresent() { return Current().MousePresent(); }

    static int TouchCount() { return Current().TouchCount(); }
    // The reference points into a list that is rebuilt by BeginFrame and by touch events, so copy
    // the touch to keep it longer.
    static const Touch& GetTouch(int index) { return Current().GetTouch(index); }
    static bool TouchSupported() { return Current().TouchSupported(); }

    static std::vector<GamepadInfo> Gamepads() { return Current().Gamepads(); }
    static bool GamepadConnected() { return Current().GamepadConnected(); }
    static int CurrentGamepadId() { return Current().CurrentGamepadId(); }
    // The pad queries without an id follow the current pad, which may change when another pad is
    // used or the current one is removed.
    static bool GetGamepadButton(GamepadButton button) { return Current().GetGamepadButton(button); }
    static bool GetGamepadButtonDown(GamepadButton button) { return Current().GetGamepadButtonDown(button); }
    static bool GetGamepadButtonUp(GamepadButton button) { return Current().GetGamepadButtonUp(button); }
    static float GetGamepadAxis(GamepadAxis axis) { return Current().GetGamepadAxis(axis); }
    static Vector2 GetStick(GamepadStick stick) { return Current().GetStick(stick); }

    static float GetAxis(std::string_view name) { return Current().GetAxis(name); }
    static float GetAxisRaw(std::string_view name) { return Current().GetAxisRaw(name); }
    static bool GetButton(std::string_view name) { return Current().GetButton(name); }
    static bool GetButtonDown(std::string_view name) { return Current().GetButtonDown(name); }
    static bool GetButtonUp(std::string_view name) { return Current().GetButtonUp(name); }
};

} // namespace engine
