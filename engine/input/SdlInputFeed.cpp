/*
 * Translates SDL events into calls on one InputState, changing codes, ranges and coordinates on
 * the way. Handle is the entry point and sends each event to a converter or to the controller
 * bookkeeping. A controller must first be added, which files its pad id under SDL's instance id;
 * later button, axis, remap and removal events find the pad through that entry and are dropped if
 * there is none. Fingers work alike: going down assigns a number, which motion looks up and
 * lifting frees.
 */
#include "engine/input/SdlInputFeed.h"

#include <algorithm>
#include <optional>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Maps SDL's 16-bit axis range to about -1..1; a value of 16384 becomes about 0.5.
constexpr float kAxisScale = 1.0f / 32767.0f;

// Buttons without a counterpart here give nullopt, and Handle then drops the event while still
// reporting it as input.
std::optional<GamepadButton> ButtonFromSdl(Uint8 button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
        return GamepadButton::South;
    case SDL_CONTROLLER_BUTTON_B:
        return GamepadButton::East;
    case SDL_CONTROLLER_BUTTON_X:
        return GamepadButton::West;
    case SDL_CONTROLLER_BUTTON_Y:
        return GamepadButton::North;
    case SDL_CONTROLLER_BUTTON_BACK:
        return GamepadButton::Back;
    case SDL_CONTROLLER_BUTTON_START:
        return GamepadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
        return GamepadButton::LeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
        return GamepadButton::RightStick;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return GamepadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return GamepadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return GamepadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return GamepadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return GamepadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return GamepadButton::DpadRight;
    default:
        return std::nullopt;
    }
}

// SDL's sticks have y down; ours have y up.
std::optional<std::pair<GamepadAxis, float>> AxisFromSdl(Uint8 axis, Sint16 value) {
    // A Sint16 reaches one step further down than up: -32768 scales to about -1.00003, so it is
    // clamped before a y axis is negated.
    float v = std::max(-1.0f, value * kAxisScale);
    switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
        return std::pair{GamepadAxis::LeftX, v};
    case SDL_CONTROLLER_AXIS_LEFTY:
        return std::pair{GamepadAxis::LeftY, -v};
    case SDL_CONTROLLER_AXIS_RIGHTX:
        return std::pair{GamepadAxis::RightX, v};
    case SDL_CONTROLLER_AXIS_RIGHTY:
        return std::pair{GamepadAxis::RightY, -v};
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        return std::pair{GamepadAxis::LeftTrigger, v};
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
        return std::pair{GamepadAxis::RightTrigger, v};
    default:
        return std::nullopt;
    }
}

// The numbering differs from SDL's, where middle is 2 and right is 3: here right is 1 and middle
// is 2. Other buttons give -1, which Handle passes on as it is.
int MouseButtonFromSdl(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    case SDL_BUTTON_X1:
        return 3;
    case SDL_BUTTON_X2:
        return 4;
    default:
        return -1;
    }
}

} // namespace

// The state is held by reference, so it must outlive the feed.
SdlInputFeed::SdlInputFeed(InputState& state) : state_(state) {
    SetPlatformHints();
    // A touch screen is known from the start, not only from its first touch.
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetNumTouchDevices() > 0) state_.SetTouchSupported(true);
}

// Closes the pads still open. RemoveController erases a pad's entry when it closes it, so none is
// closed twice. SDL's controller subsystem must still be up at this point, and InputState is not
// told of these closings.
SdlInputFeed::~SdlInputFeed() {
    for (auto& [instance, pad] : open_)
        SDL_GameControllerClose(pad.controller);
}

void SdlInputFeed::SetPlatformHints() {
    // With labels off, SDL's A is the bottom face button even on pads that print another letter
    // there. ButtonFromSdl relies on this when it maps A to South.
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
}

void SdlInputFeed::SetScreenSize(int width, int height) {
    screenWidth_ = std::max(0, width);
    screenHeight_ = std::max(0, height);
}

bool SdlInputFeed::Handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Uses the scancode, which names the physical place of the key, rather than the keysym,
        // which follows the layout. Auto-repeat events arrive as further SDL_KEYDOWNs and are
        // forwarded like the first.
        state_.InjectKey(KeyFromScancode(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
        return true;
    case SDL_TEXTINPUT:
        state_.InjectText(e.text.text);
        return true;
    case SDL_MOUSEMOTION: {
        if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
        Vector2 size = ScreenSize(e.motion.windowID);
        // Only the position needs the window height: in a window 600 high, y 0 at the top becomes
        // 600. The relative motion has no origin, so negating its y is enough.
        state_.InjectMouseMove({static_cast<float>(e.motion.x), size.y - static_cast<float>(e.motion.y)},
                               {static_cast<float>(e.motion.xrel), -static_cast<float>(e.motion.yrel)});
        return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID)
            state_.InjectMouseButton(MouseButtonFromSdl(e.button.button), e.type == SDL_MOUSEBUTTONDOWN);
        return true;
    case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) return true;
        // With a flipped wheel SDL delivers the amounts with opposite sign; multiplying by -1
        // turns them back. The precise fields keep the fractions of smooth scrolling.
        float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        state_.InjectMouseWheel({flip * e.wheel.preciseX, flip * e.wheel.preciseY});
        return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;
        state_.SetTouchSupported(true);
        // Only a finger going down may take a new number. Motion or lifting of a finger that was
        // never seen going down gets -1 and is dropped.
        int finger = FingerIndex(e.tfinger.touchId, e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
        if (finger < 0) return true;
        Vector2 size = ScreenSize(e.tfinger.windowID);
        // SDL gives finger positions as fractions of the window, with y running down: y 0.25 in a
        // window 800 high becomes 600 from the bottom.
        Vector2 position{e.tfinger.x * size.x, (1.0f - e.tfinger.y) * size.y};
        TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                           : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                    : TouchPhase::Moved;
        state_.InjectTouch(finger, phase, position);
        // The number is freed only after the Ended touch has been sent under it; from then on the
        // next finger to go down can take it.
        if (e.type == SDL_FINGERUP) fingers_.erase({e.tfinger.touchId, e.tfinger.fingerId});
        return true;
    }
    case SDL_CONTROLLERDEVICEADDED:
        // For this event alone among the controller events, which is a device index; the others
        // carry an instance id. The two must not be mixed, as indices shift when devices come and
        // go.
        AddController(e.cdevice.which);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        RemoveController(e.cdevice.which);
        return true;
    case SDL_CONTROLLERDEVICEREMAPPED:
        if (int id = PadIdOf(e.cdevice.which); id != kNoGamepad) state_.InjectGamepadRemapped(id);
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        int id = PadIdOf(e.cbutton.which);
        auto button = ButtonFromSdl(e.cbutton.button);
        if (id != kNoGamepad && button)
            state_.InjectGamepadButton(id, *button, e.type == SDL_CONTROLLERBUTTONDOWN);
        return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
        int id = PadIdOf(e.caxis.which);
        auto axis = AxisFromSdl(e.caxis.axis, e.caxis.value);
        if (id != kNoGamepad && axis) state_.InjectGamepadAxis(id, axis->first, axis->second);
        return true;
    }
    case SDL_WINDOWEVENT:
        // Updates the fallback size but returns false, so the caller can still treat the resize as
        // unhandled.
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) SetScreenSize(e.window.data1, e.window.data2);
        return false;
    default:
        return false;
    }
}

// Opens the device, settles its pad id, files it in open_ and then announces it. A pad that fails
// to open leaves no trace in open_ or known_.
void SdlInputFeed::AddController(int deviceIndex) {
    // SDL reports pads present at start both from its scan and from its init; open each once.
    if (open_.contains(SDL_JoystickGetDeviceInstanceID(deviceIndex))) return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        Log::Warning(std::string("Cannot open gamepad: ") + SDL_GetError());
        return;
    }
    // The joystick belongs to the controller and is closed with it, so it needs no close of its
    // own.
    SDL_Joystick* joystick = SDL_GameControllerGetJoystick(controller);
    char guid[64] = {};
    SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(joystick), guid, sizeof guid);
    const char* serial = SDL_GameControllerGetSerial(controller);
    // Without a serial the identity is just the GUID and a slash, so two pads of the same model
    // share it. The connected flag tells them apart: while the first holds id 0, the second cannot
    // match that entry and gets id 1. If both leave, the first to return takes 0.
    std::string identity = std::string(guid) + "/" + (serial ? serial : "");

    int padId = kNoGamepad;
    for (KnownPad& k : known_)
        if (!k.connected && k.identity == identity) {
            k.connected = true;
            padId = k.padId;
            break;
        }
    if (padId == kNoGamepad) {
        // Ids only count up and known_ entries are never erased, so an id is not handed to a pad
        // with another identity.
        padId = nextPadId_++;
        known_.push_back({identity, padId, true});
    }
    open_[SDL_JoystickInstanceID(joystick)] = {controller, padId};
    const char* name = SDL_GameControllerName(controller);
    state_.InjectGamepadAdded(padId, name ? name : "Gamepad");
}

// Takes an instance id. An instance that was never opened, or is already removed, is ignored.
void SdlInputFeed::RemoveController(SDL_JoystickID instance) {
    auto it = open_.find(instance);
    if (it == open_.end()) return;
    // Copied out first because erasing the entry invalidates the iterator, and the id is still
    // needed below. The known_ entry stays, marked as disconnected, so that AddController can
    // match it later.
    int padId = it->second.padId;
    SDL_GameControllerClose(it->second.controller);
    open_.erase(it);
    for (KnownPad& k : known_)
        if (k.padId == padId) k.connected = false;
    state_.InjectGamepadRemoved(padId);
}

int SdlInputFeed::PadIdOf(SDL_JoystickID instance) const {
    auto it = open_.find(instance);
    return it == open_.end() ? kNoGamepad : it->second.padId;
}

// Asks the live window first, so events from several windows each use their own size. Id 0 or a
// window that is gone falls back to the stored size.
Vector2 SdlInputFeed::ScreenSize(Uint32 windowId) const {
    int w = screenWidth_, h = screenHeight_;
    if (SDL_Window* window = windowId ? SDL_GetWindowFromID(windowId) : nullptr)
        SDL_GetWindowSize(window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

// Returns the number already held by this finger, or assigns one if allowed. The key includes the
// touch device, since finger ids need only be unique within one device.
int SdlInputFeed::FingerIndex(SDL_TouchID touch, SDL_FingerID finger, bool allocate) {
    auto key = std::pair{touch, finger};
    if (auto it = fingers_.find(key); it != fingers_.end()) return it->second;
    if (!allocate) return -1;
    int index = 0;
    // Searches upward from 0 for the lowest free number: with 0, 1 and 2 down and 1 lifted, the
    // next finger gets 1.
    while (std::ranges::any_of(fingers_, [&](const auto& f) { return f.second == index; }))
        ++index;
    fingers_[key] = index;
    return index;
}

// Runs that are contiguous in both SDL and KeyCode are mapped by offset: SDL_SCANCODE_C is two
// past A and gives KeyCode::C. Reordering letters, digits, function keys or keypad digits in the
// key list would break this.
KeyCode SdlInputFeed::KeyFromScancode(SDL_Scancode code) {
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (code - SDL_SCANCODE_A));
    // Zero is left to the switch because SDL places it after 9, while KeyCode has Alpha0 before
    // Alpha1. The keypad digits are split for the same reason.
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (code - SDL_SCANCODE_1));
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (code - SDL_SCANCODE_F1));
    if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad1) + (code - SDL_SCANCODE_KP_1));
    switch (code) {
    case SDL_SCANCODE_0:
        return KeyCode::Alpha0;
    case SDL_SCANCODE_KP_0:
        return KeyCode::Keypad0;
    case SDL_SCANCODE_SPACE:
        return KeyCode::Space;
    case SDL_SCANCODE_RETURN:
        return KeyCode::Return;
    case SDL_SCANCODE_ESCAPE:
        return KeyCode::Escape;
    case SDL_SCANCODE_TAB:
        return KeyCode::Tab;
    case SDL_SCANCODE_BACKSPACE:
        return KeyCode::Backspace;
    case SDL_SCANCODE_DELETE:
        return KeyCode::Delete;
    case SDL_SCANCODE_INSERT:
        return KeyCode::Insert;
    case SDL_SCANCODE_HOME:
        return KeyCode::Home;
    case SDL_SCANCODE_END:
        return KeyCode::End;
    case SDL_SCANCODE_PAGEUP:
        return KeyCode::PageUp;
    case SDL_SCANCODE_PAGEDOWN:
        return KeyCode::PageDown;
    case SDL_SCANCODE_UP:
        return KeyCode::UpArrow;
    case SDL_SCANCODE_DOWN:
        return KeyCode::DownArrow;
    case SDL_SCANCODE_LEFT:
        return KeyCode::LeftArrow;
    case SDL_SCANCODE_RIGHT:
        return KeyCode::RightArrow;
    case SDL_SCANCODE_LSHIFT:
        return KeyCode::LeftShift;
    case SDL_SCANCODE_RSHIFT:
        return KeyCode::RightShift;
    case SDL_SCANCODE_LCTRL:
        return KeyCode::LeftControl;
    case SDL_SCANCODE_RCTRL:
        return KeyCode::RightControl;
    case SDL_SCANCODE_LALT:
        return KeyCode::LeftAlt;
    case SDL_SCANCODE_RALT:
        return KeyCode::RightAlt;
    case SDL_SCANCODE_CAPSLOCK:
        return KeyCode::CapsLock;
    case SDL_SCANCODE_MINUS:
        return KeyCode::Minus;
    case SDL_SCANCODE_EQUALS:
        return KeyCode::Equals;
    case SDL_SCANCODE_LEFTBRACKET:
        return KeyCode::LeftBracket;
    case SDL_SCANCODE_RIGHTBRACKET:
        return KeyCode::RightBracket;
    case SDL_SCANCODE_BACKSLASH:
        return KeyCode::Backslash;
    case SDL_SCANCODE_SEMICOLON:
        return KeyCode::Semicolon;
    case SDL_SCANCODE_APOSTROPHE:
        return KeyCode::Quote;
    case SDL_SCANCODE_GRAVE:
        return KeyCode::BackQuote;
    case SDL_SCANCODE_COMMA:
        return KeyCode::Comma;
    case SDL_SCANCODE_PERIOD:
        return KeyCode::Period;
    case SDL_SCANCODE_SLASH:
        return KeyCode::Slash;
    case SDL_SCANCODE_KP_ENTER:
        return KeyCode::KeypadEnter;
    case SDL_SCANCODE_KP_PLUS:
        return KeyCode::KeypadPlus;
    case SDL_SCANCODE_KP_MINUS:
        return KeyCode::KeypadMinus;
    case SDL_SCANCODE_KP_MULTIPLY:
        return KeyCode::KeypadMultiply;
    case SDL_SCANCODE_KP_DIVIDE:
        return KeyCode::KeypadDivide;
    case SDL_SCANCODE_KP_PERIOD:
        return KeyCode::KeypadPeriod;
    // Keys without a counterpart become None, which Handle still forwards.
    default:
        return KeyCode::None;
    }
}

} // namespace engine
