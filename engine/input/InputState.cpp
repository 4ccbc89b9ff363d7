/*
 * Turns a stream of device events into per-frame input. BeginFrame clears what lasted one frame,
 * the Inject calls change the held state and set the matching down or up flags, and EndFeed lets
 * the named axes and buttons read the result. Touches live in touchEntries_ with their bookkeeping
 * and are copied to touches_ for the queries. Pads are found by id, and a use counter decides
 * which one the calls without an id read.
 */
#include "engine/input/InputState.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/StickDeadZone.h"

namespace engine {
namespace {

bool IsLift(TouchPhase phase) {
    return phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
}

// Sticks and triggers differ in range, dead zone and what counts as use, so the axis calls split
// on this.
bool IsStickAxis(GamepadAxis axis) {
    return axis != GamepadAxis::LeftTrigger && axis != GamepadAxis::RightTrigger;
}

} // namespace

void InputState::BeginFrame(float unscaledDeltaTime) {
    // A negative or non-finite frame time counts as 0, so time_ never runs backwards and one bad
    // value can't spoil the sum.
    deltaTime_ = std::isfinite(unscaledDeltaTime) ? std::max(0.0f, unscaledDeltaTime) : 0.0f;
    time_ += deltaTime_;

    keyDown_.fill(false);
    keyUp_.fill(false);
    inputString_.clear();
    mouseDelta_ = {0, 0};
    mouseScroll_ = {0, 0};
    mouseDown_.fill(false);
    mouseUp_.fill(false);
    for (Pad& pad : pads_) {
        pad.down.fill(false);
        pad.up.fill(false);
    }

    // Drop the lifts already reported before applying the pending ones below. The other way round,
    // a touch lifted by pendingLift would vanish before a query could see it.
    std::erase_if(touchEntries_, [](const TouchEntry& e) { return IsLift(e.touch.phase); });
    for (TouchEntry& e : touchEntries_) {
        e.touch.deltaPosition = {0, 0};
        // The finger began and lifted within the last frame, which reported Began. This frame
        // reports the lift, and the next BeginFrame drops the entry.
        if (e.pendingLift) {
            e.pendingLift = false;
            e.touch.phase = e.liftPhase;
            if (e.liftPhase == TouchPhase::Ended)
                recentLifts_.push_back({e.touch.position, time_, e.touch.tapCount});
        } else {
            e.touch.phase = TouchPhase::Stationary;
        }
    }
    // Older lifts can no longer count towards a multi-tap, so the list stays short.
    std::erase_if(recentLifts_, [&](const Lift& l) { return time_ - l.time > multiTapTime; });
    RebuildTouchView();

    virtual_.BeginFrame();
}

// Must run after the frame's events, since virtual_ reads the devices from this state.
void InputState::EndFeed() {
    virtual_.Update(*this, deltaTime_);
}

bool InputState::AnyKey() const {
    return std::ranges::any_of(keyHeld_, [](bool b) { return b; }) ||
           std::ranges::any_of(mouseHeld_, [](bool b) { return b; });
}

bool InputState::AnyKeyDown() const {
    return std::ranges::any_of(keyDown_, [](bool b) { return b; }) ||
           std::ranges::any_of(mouseDown_, [](bool b) { return b; });
}

// The new value is stored before listeners run, so they read it back correctly, and a listener
// that sets the same value again returns at once instead of looping.
void InputState::SetRelativeMouseMode(bool on) {
    if (on == relativeMouseMode_) return;
    relativeMouseMode_ = on;
    relativeMouseModeChanged.Invoke(on);
}

void InputState::SetSystemCursorVisible(bool visible) {
    if (visible == systemCursorVisible_) return;
    systemCursorVisible_ = visible;
    systemCursorVisibleChanged.Invoke(visible);
}

const Touch& InputState::GetTouch(int index) const {
    // Static, so the reference returned for a bad index stays valid after the call.
    static const Touch none;
    if (index < 0 || index >= TouchCount()) {
        Log::Error("Touch index " + std::to_string(index) + " out of range (" + std::to_string(TouchCount()) +
                   " touches)");
        return none;
    }
    return touches_[index];
}

std::vector<GamepadInfo> InputState::Gamepads() const {
    std::vector<GamepadInfo> out;
    for (const Pad& pad : pads_)
        if (pad.connected) out.push_back({pad.id, pad.name});
    return out;
}

// FindPad accepts connected pads only, so an unknown, removed or absent pad reads as not pressed.
// The Down and Up queries work the same way.
bool InputState::GetGamepadButton(int padId, GamepadButton button) const {
    const Pad* pad = FindPad(padId);
    int i = static_cast<int>(button);
    return pad && i >= 0 && i < kGamepadButtonCount && pad->held[i];
}

bool InputState::GetGamepadButtonDown(int padId, GamepadButton button) const {
    const Pad* pad = FindPad(padId);
    int i = static_cast<int>(button);
    return pad && i >= 0 && i < kGamepadButtonCount && pad->down[i];
}

bool InputState::GetGamepadButtonUp(int padId, GamepadButton button) const {
    const Pad* pad = FindPad(padId);
    int i = static_cast<int>(button);
    return pad && i >= 0 && i < kGamepadButtonCount && pad->up[i];
}

// A single stick axis goes through GetStick because the radial dead zone needs both components.
// Triggers are returned as stored.
float InputState::GetGamepadAxis(int padId, GamepadAxis axis) const {
    switch (axis) {
    case GamepadAxis::LeftX:
        return GetStick(padId, GamepadStick::Left).x;
    case GamepadAxis::LeftY:
        return GetStick(padId, GamepadStick::Left).y;
    case GamepadAxis::RightX:
        return GetStick(padId, GamepadStick::Right).x;
    case GamepadAxis::RightY:
        return GetStick(padId, GamepadStick::Right).y;
    case GamepadAxis::LeftTrigger:
    case GamepadAxis::RightTrigger: {
        const Pad* pad = FindPad(padId);
        return pad ? pad->axes[static_cast<int>(axis)] : 0.0f;
    }
    case GamepadAxis::Count:
        break;
    }
    return 0;
}

Vector2 InputState::GetStick(int padId, GamepadStick stick) const {
    const Pad* pad = FindPad(padId);
    if (!pad) return {0, 0};
    // Relies on each Y axis directly following its X in GamepadAxis: Left reads axes 0 and 1,
    // Right reads 2 and 3.
    auto x = static_cast<int>(stick == GamepadStick::Left ? GamepadAxis::LeftX : GamepadAxis::RightX);
    return ApplyRadialDeadZone({pad->axes[x], pad->axes[x + 1]}, stickDeadZoneInner, stickDeadZoneOuter);
}

// Sets a flag only on a real change. A key pressed and released within one frame ends with both
// its down and up flags set and held false, so the tap is still seen.
void InputState::InjectKey(KeyCode key, bool down) {
    int i = static_cast<int>(key);
    if (i <= 0 || i >= kKeyCodeCount || keyHeld_[i] == down) return; // repeats and stray releases
    keyHeld_[i] = down;
    (down ? keyDown_ : keyUp_)[i] = true;
}

void InputState::InjectText(std::string_view utf8) {
    inputString_ += utf8;
}

void InputState::InjectMouseMove(Vector2 position, Vector2 delta) {
    // Position and delta are checked apart, so a bad value in one doesn't lose the other. Deltas
    // add up over the frame's events.
    if (std::isfinite(position.x) && std::isfinite(position.y)) mousePosition_ = position;
    if (std::isfinite(delta.x) && std::isfinite(delta.y)) mouseDelta_ += delta;
}

void InputState::InjectMouseButton(int button, bool down) {
    if (button < 0 || button >= kMouseButtonCount || mouseHeld_[button] == down) return;
    mouseHeld_[button] = down;
    (down ? mouseDown_ : mouseUp_)[button] = true;
}

void InputState::InjectMouseWheel(Vector2 delta) {
    if (std::isfinite(delta.x) && std::isfinite(delta.y)) mouseScroll_ += delta;
}

// Applies one event to the live touch with this finger id. Events other than Began for a finger
// that isn't down are ignored.
void InputState::InjectTouch(int fingerId, TouchPhase phase, Vector2 position) {
    TouchEntry* live = FindLiveTouch(fingerId);
    if (phase == TouchPhase::Began) {
        if (live) {
            // The old touch hasn't been reported yet if it began this frame, so its cancel waits
            // for the next one. Otherwise it is canceled now. Either way FindLiveTouch no longer
            // returns it, and the new entry gets the finger's later events.
            if (live->touch.phase == TouchPhase::Began) {
                live->pendingLift = true;
                live->liftPhase = TouchPhase::Canceled;
            } else {
                live->touch.phase = TouchPhase::Canceled;
            }
        }
        TouchEntry e;
        e.touch.fingerId = fingerId;
        e.touch.position = position;
        e.touch.phase = TouchPhase::Began;
        e.touch.tapCount = TapCountFor(position);
        touchEntries_.push_back(e);
        RebuildTouchView();
        return;
    }
    if (!live) return;
    Touch& t = live->touch;
    // Taken before the position is overwritten. Moves add up: x going 10, 14, 12 within a frame
    // gives a delta of 2.
    t.deltaPosition += position - t.position;
    bool moved = position != t.position;
    t.position = position;
    if (IsLift(phase)) {
        // Began must stay visible for its frame, so the lift is put off; BeginFrame then records
        // it for multi-taps.
        if (t.phase == TouchPhase::Began) {
            live->pendingLift = true;
            live->liftPhase = phase;
        } else {
            t.phase = phase;
            // Canceled touches are left out, so they don't count as taps.
            if (phase == TouchPhase::Ended) recentLifts_.push_back({t.position, time_, t.tapCount});
        }
    } else if (moved && t.phase != TouchPhase::Began) {
        // Stays Moved for the rest of the frame, even if a later event repeats the position. A
        // touch that began this frame keeps Began.
        t.phase = TouchPhase::Moved;
    }
    RebuildTouchView();
}

void InputState::InjectGamepadAdded(int padId, std::string_view name) {
    if (padId == kNoGamepad) return;
    Pad* pad = FindAnyPad(padId);
    GamepadChange change = GamepadChange::Added;
    // Adding a connected pad again just updates its name: no event, and its buttons and current
    // status stay as they are.
    if (pad && pad->connected) {
        pad->name = name;
        return;
    }
    // A returning pad starts from a blank record, so no flags from before its removal show up
    // again.
    if (pad) {
        *pad = Pad{};
        change = GamepadChange::Reconnected;
    } else {
        pad = &pads_.emplace_back();
    }
    pad->id = padId;
    pad->name = name;
    pad->connected = true;
    MarkUsed(*pad);
    // Comes last, since listeners may change pads_ and leave the pad pointer dangling.
    RaiseGamepadChange(change, *pad);
}

void InputState::InjectGamepadRemoved(int padId) {
    Pad* pad = FindPad(padId);
    if (!pad) return;
    // The record stays in pads_ so that InjectGamepadAdded can recognise the id. Held buttons are
    // cleared without setting their up flags.
    pad->connected = false;
    pad->held.fill(false);
    pad->axes.fill(0);
    // Fall back to the connected pad with the highest lastUse: with 3 and 7 left, the one with 7
    // becomes current. With none left it stays kNoGamepad. This is settled before listeners hear
    // of the removal.
    if (currentPad_ == padId) {
        currentPad_ = kNoGamepad;
        uint64_t latest = 0;
        for (const Pad& p : pads_)
            if (p.connected && p.lastUse >= latest) {
                latest = p.lastUse;
                currentPad_ = p.id;
            }
    }
    RaiseGamepadChange(GamepadChange::Removed, *pad);
}

void InputState::InjectGamepadRemapped(int padId) {
    if (Pad* pad = FindPad(padId)) RaiseGamepadChange(GamepadChange::Remapped, *pad);
}

void InputState::InjectGamepadButton(int padId, GamepadButton button, bool down) {
    Pad* pad = FindPad(padId);
    int i = static_cast<int>(button);
    if (!pad || i < 0 || i >= kGamepadButtonCount) return;
    SetPadButton(*pad, button, down);
}

// Stores the clamped value, then decides whether the pad was used. Non-finite values are ignored,
// because clamping would let NaN through.
void InputState::InjectGamepadAxis(int padId, GamepadAxis axis, float value) {
    Pad* pad = FindPad(padId);
    int i = static_cast<int>(axis);
    if (!pad || i < 0 || i >= kGamepadAxisCount || !std::isfinite(value)) return;
    if (IsStickAxis(axis)) {
        pad->axes[i] = std::clamp(value, -1.0f, 1.0f);
        bool left = axis == GamepadAxis::LeftX || axis == GamepadAxis::LeftY;
        Vector2 stick = GetStick(padId, left ? GamepadStick::Left : GamepadStick::Right);
        // Only a stick that is nonzero after the dead zone makes its pad current, so slight drift
        // on an idle pad doesn't take over.
        if (stick.x != 0 || stick.y != 0) MarkUsed(*pad);
    } else {
        pad->axes[i] = std::clamp(value, 0.0f, 1.0f);
        auto button =
            axis == GamepadAxis::LeftTrigger ? GamepadButton::LeftTrigger : GamepadButton::RightTrigger;
        // The trigger doubles as a button: with a press point of 0.5, a value of 0.5 presses it
        // and 0.49 releases it. SetPadButton ignores repeats, so a trigger held down sets its down
        // flag once.
        SetPadButton(*pad, button, pad->axes[i] >= triggerPressPoint);
    }
}

const InputState::Pad* InputState::FindPad(int padId) const {
    for (const Pad& pad : pads_)
        if (pad.id == padId && pad.connected) return &pad;
    return nullptr;
}

InputState::Pad* InputState::FindPad(int padId) {
    // The const_cast is sound because this overload is called on a non-const object.
    return const_cast<Pad*>(static_cast<const InputState*>(this)->FindPad(padId));
}

// Also finds removed pads, which FindPad hides; this is how a reconnect is told from a first
// connection.
InputState::Pad* InputState::FindAnyPad(int padId) {
    for (Pad& pad : pads_)
        if (pad.id == padId) return &pad;
    return nullptr;
}

void InputState::SetPadButton(Pad& pad, GamepadButton button, bool down) {
    int i = static_cast<int>(button);
    if (pad.held[i] == down) return;
    pad.held[i] = down;
    (down ? pad.down : pad.up)[i] = true;
    // Releases don't count as use, so letting go of a button can't take over from another pad.
    if (down) MarkUsed(pad);
}

void InputState::MarkUsed(Pad& pad) {
    // Incremented first, so a pad that has been used has at least 1 and no two uses share a
    // number.
    pad.lastUse = ++useCounter_;
    currentPad_ = pad.id;
}

void InputState::RaiseGamepadChange(GamepadChange change, const Pad& pad) {
    // A copy: listeners may add or remove pads, which moves the pad records.
    GamepadEvent event{change, pad.id, pad.name};
    gamepadChanged.Invoke(event);
}

// Skips touches that are lifted or waiting to be, as one finger id may have several entries within
// a frame.
InputState::TouchEntry* InputState::FindLiveTouch(int fingerId) {
    for (TouchEntry& e : touchEntries_)
        if (e.touch.fingerId == fingerId && !e.pendingLift && !IsLift(e.touch.phase)) return &e;
    return nullptr;
}

// Call after any change to touchEntries_, or the touch queries keep answering from the old copy.
void InputState::RebuildTouchView() {
    touches_.clear();
    for (const TouchEntry& e : touchEntries_)
        touches_.push_back(e.touch);
}

// Searches the newest lift first and continues its count, so a second tap gives 2 and a third 3.
// Without a lift close enough in time and place the count starts at 1.
int InputState::TapCountFor(Vector2 position) const {
    for (auto it = recentLifts_.rbegin(); it != recentLifts_.rend(); ++it) {
        Vector2 d = it->position - position;
        // Compares squared distances to avoid a root. With a limit of 40, an offset of (24, 32)
        // gives 576 + 1024 = 1600, just within 40 * 40.
        if (time_ - it->time <= multiTapTime && d.x * d.x + d.y * d.y <= multiTapDistance * multiTapDistance)
            return it->tapCount + 1;
    }
    return 1;
}

} // namespace engine
