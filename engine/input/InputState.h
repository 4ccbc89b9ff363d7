#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/input/Gamepad.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/input/VirtualInputs.h"
#include "engine/math/Math.h"

namespace engine {

// The input devices as seen by one frame. Each frame: BeginFrame, then the frame's events (from
// SdlInputFeed or injected by a test, both through the Inject calls), then EndFeed; from there on every
// query answers the same for the whole frame.
//
// Screen points (mouse and touches) are pixels with the origin at the bottom left and y up, as screen
// rays and the UI take them.
class InputState {
public:
    static constexpr int kMouseButtonCount = 5; // 0 left, 1 right, 2 middle, 3 and 4 the side buttons

    // Clears the this-frame flags and deltas, drops touches that ended last frame and marks the others
    // stationary. unscaledDeltaTime is the frame's real time, which the named axes ramp with.
    void BeginFrame(float unscaledDeltaTime);
    // Settles the named axes and buttons from this frame's events.
    void EndFeed();

    // --- Keyboard
    bool GetKey(KeyCode key) const { return Flag(keyHeld_, key); }
    bool GetKeyDown(KeyCode key) const { return Flag(keyDown_, key); }
    bool GetKeyUp(KeyCode key) const { return Flag(keyUp_, key); }
    // Any key or mouse button.
    bool AnyKey() const;
    bool AnyKeyDown() const;
    // Text typed this frame, UTF-8.
    const std::string& InputString() const { return inputString_; }

    // --- Mouse
    Vector2 MousePosition() const { return mousePosition_; }
    // Movement this frame, y up; keeps coming in relative mode and at the screen edges.
    Vector2 MouseDelta() const { return mouseDelta_; }
    // Wheel movement this frame: y positive away from the user, x positive to the right.
    Vector2 MouseScrollDelta() const { return mouseScroll_; }
    bool GetMouseButton(int button) const { return MouseFlag(mouseHeld_, button); }
    bool GetMouseButtonDown(int button) const { return MouseFlag(mouseDown_, button); }
    bool GetMouseButtonUp(int button) const { return MouseFlag(mouseUp_, button); }
    bool MousePresent() const { return mousePresent_; }
    void SetMousePresent(bool present) { mousePresent_ = present; }
    // The window layer listens to relativeMouseModeChanged and locks the pointer accordingly.
    bool RelativeMouseMode() const { return relativeMouseMode_; }
    void SetRelativeMouseMode(bool on);
    Event<bool> relativeMouseModeChanged;
    // The window layer shows or hides the system pointer accordingly (the game may draw its own).
    bool SystemCursorVisible() const { return systemCursorVisible_; }
    void SetSystemCursorVisible(bool visible);
    Event<bool> systemCursorVisibleChanged;

    // --- Touches, in the order the fingers went down
    int TouchCount() const { return static_cast<int>(touches_.size()); }
    // An index outside 0..TouchCount()-1 logs an error and gives a canceled touch with finger id -1.
    const Touch& GetTouch(int index) const;
    const std::vector<Touch>& Touches() const { return touches_; }
    bool TouchSupported() const { return touchSupported_; }
    void SetTouchSupported(bool supported) { touchSupported_ = supported; }

    // --- Gamepads. Calls without a pad id read the current pad: the one used or connected last.
    std::vector<GamepadInfo> Gamepads() const;
    int CurrentGamepadId() const { return currentPad_; }
    bool GamepadConnected() const { return currentPad_ != kNoGamepad; }
    bool IsGamepadConnected(int padId) const { return FindPad(padId) != nullptr; }
    bool GetGamepadButton(GamepadButton button) const { return GetGamepadButton(currentPad_, button); }
    bool GetGamepadButtonDown(GamepadButton button) const {
        return GetGamepadButtonDown(currentPad_, button);
    }
    bool GetGamepadButtonUp(GamepadButton button) const { return GetGamepadButtonUp(currentPad_, button); }
    bool GetGamepadButton(int padId, GamepadButton button) const;
    bool GetGamepadButtonDown(int padId, GamepadButton button) const;
    bool GetGamepadButtonUp(int padId, GamepadButton button) const;
    // Stick axes with the radial dead zone applied; triggers 0..1.
    float GetGamepadAxis(GamepadAxis axis) const { return GetGamepadAxis(currentPad_, axis); }
    float GetGamepadAxis(int padId, GamepadAxis axis) const;
    Vector2 GetStick(GamepadStick stick) const { return GetStick(currentPad_, stick); }
    Vector2 GetStick(int padId, GamepadStick stick) const;
    // Raised while the events are fed, after the state has changed.
    Event<const GamepadEvent&> gamepadChanged;

    float stickDeadZoneInner = 0.125f;
    float stickDeadZoneOuter = 0.925f;
    float triggerPressPoint = 0.5f;

    // --- Named axes and buttons (assets/input.json)
    VirtualInputs& Virtual() { return virtual_; }
    const VirtualInputs& Virtual() const { return virtual_; }
    float GetAxis(std::string_view name) const { return virtual_.GetAxis(name); }
    float GetAxisRaw(std::string_view name) const { return virtual_.GetAxisRaw(name); }
    bool GetButton(std::string_view name) const { return virtual_.GetButton(name); }
    bool GetButtonDown(std::string_view name) const { return virtual_.GetButtonDown(name); }
    bool GetButtonUp(std::string_view name) const { return virtual_.GetButtonUp(name); }

    // --- The feed: SdlInputFeed calls these, and so do tests.
    void InjectKey(KeyCode key, bool down);
    void InjectText(std::string_view utf8);
    // position in screen points; delta is added to this frame's movement.
    void InjectMouseMove(Vector2 position, Vector2 delta);
    // Moves to position, the delta being the distance from the last position.
    void InjectMouseMove(Vector2 position) { InjectMouseMove(position, position - mousePosition_); }
    void InjectMouseButton(int button, bool down);
    void InjectMouseWheel(Vector2 delta);
    // Began adds a finger (replacing a live one of the same id, which is canceled); Moved and Stationary
    // move a live finger; Ended and Canceled lift it. A finger that begins and lifts within one frame is
    // reported Began in that frame and lifted in the next, so nobody misses its start.
    void InjectTouch(int fingerId, TouchPhase phase, Vector2 position);
    // Adding a pad id that was removed before reconnects it.
    void InjectGamepadAdded(int padId, std::string_view name);
    void InjectGamepadRemoved(int padId);
    void InjectGamepadRemapped(int padId);
    void InjectGamepadButton(int padId, GamepadButton button, bool down);
    // Sticks -1..1 with y up, triggers 0..1; values are clamped to those ranges.
    void InjectGamepadAxis(int padId, GamepadAxis axis, float value);

    float multiTapTime = 0.3f;      // seconds between a finger's lift and the next touch
    float multiTapDistance = 40.0f; // pixels

private:
    struct Pad {
        int id = kNoGamepad;
        std::string name;
        bool connected = false;
        std::array<bool, kGamepadButtonCount> held{};
        std::array<bool, kGamepadButtonCount> down{};
        std::array<bool, kGamepadButtonCount> up{};
        std::array<float, kGamepadAxisCount> axes{};
        uint64_t lastUse = 0;
    };
    struct TouchEntry {
        Touch touch;
        bool pendingLift = false; // began this frame and lifted already
        TouchPhase liftPhase = TouchPhase::Ended;
    };

    template <class A> static bool Flag(const A& a, KeyCode key) {
        int i = static_cast<int>(key);
        return i > 0 && i < kKeyCodeCount && a[i];
    }
    template <class A> static bool MouseFlag(const A& a, int button) {
        return button >= 0 && button < kMouseButtonCount && a[button];
    }
    const Pad* FindPad(int padId) const;
    Pad* FindPad(int padId);
    Pad* FindAnyPad(int padId);
    void SetPadButton(Pad& pad, GamepadButton button, bool down);
    void MarkUsed(Pad& pad);
    void RaiseGamepadChange(GamepadChange change, const Pad& pad);
    TouchEntry* FindLiveTouch(int fingerId);
    void RebuildTouchView();
    int TapCountFor(Vector2 position) const;

    std::array<bool, kKeyCodeCount> keyHeld_{};
    std::array<bool, kKeyCodeCount> keyDown_{};
    std::array<bool, kKeyCodeCount> keyUp_{};
    std::string inputString_;

    Vector2 mousePosition_{0, 0};
    Vector2 mouseDelta_{0, 0};
    Vector2 mouseScroll_{0, 0};
    std::array<bool, kMouseButtonCount> mouseHeld_{};
    std::array<bool, kMouseButtonCount> mouseDown_{};
    std::array<bool, kMouseButtonCount> mouseUp_{};
    bool mousePresent_ = true;
    bool relativeMouseMode_ = false;
    bool systemCursorVisible_ = true;

    std::vector<TouchEntry> touchEntries_;
    std::vector<Touch> touches_;
    bool touchSupported_ = false;
    struct Lift {
        Vector2 position;
        double time;
        int tapCount;
    };
    std::vector<Lift> recentLifts_;

    std::vector<Pad> pads_; // removed pads stay, disconnected, so their id can reconnect
    int currentPad_ = kNoGamepad;
    uint64_t useCounter_ = 0;

    VirtualInputs virtual_;
    float deltaTime_ = 0;
    double time_ = 0;
};

} // namespace engine
