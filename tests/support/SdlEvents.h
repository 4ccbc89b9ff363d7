#pragma once
#include <SDL.h>

// SDL's device events as a person's keyboard, mouse, touch screen and game pad send them, for the tests that
// put input where SDL delivers it.

inline SDL_Event KeyEvent(SDL_Scancode code, bool down, Uint32 window = 0, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = window;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = SDL_GetKeyFromScancode(code);
    return e;
}

// The mouse at (x, y) in the window's pixels, y down, having moved by (dx, dy), with these buttons
// held; `which` is SDL_TOUCH_MOUSEID for motion SDL makes up from a touch.
inline SDL_Event MotionEvent(Sint32 x, Sint32 y, Sint32 dx, Sint32 dy, Uint32 window = 0, Uint32 buttons = 0,
                             Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = window;
    e.motion.which = which;
    e.motion.state = buttons;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    return e;
}

// A finger at (x, y) in 0..1 of the window, y down.
inline SDL_Event FingerEvent(Uint32 type, SDL_TouchID touch, SDL_FingerID finger, float x, float y,
                             Uint32 window = 0) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = finger;
    e.tfinger.windowID = window;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.pressure = type == SDL_FINGERUP ? 0.0f : 1.0f;
    return e;
}

// Plugs in a virtual game pad with every axis and button of SDL's controller layout; its device
// index, or below 0 when SDL refuses.
inline int AttachVirtualPad(const char* name) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.vendor_id = 0x1234;
    desc.product_id = 0x5678;
    desc.name = name;
    return SDL_JoystickAttachVirtualEx(&desc);
}
