#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <SDL.h>

#include "engine/input/InputState.h"

namespace engine {

// Turns SDL's events into InputState calls. It opens every game controller SDL reports and closes it
// again on removal; a pad that comes back (same model and serial) gets its old pad id, so InputState
// reports it as reconnected. Touch support is taken from SDL's touch devices at construction and
// from the first finger seen. Mouse events that SDL makes up from touches, and touches made up from the
// mouse, are dropped: each device reports only itself.
class SdlInputFeed {
public:
    explicit SdlInputFeed(InputState& state);
    ~SdlInputFeed();
    SdlInputFeed(const SdlInputFeed&) = delete;
    SdlInputFeed& operator=(const SdlInputFeed&) = delete;

    // Keeps the face buttons positional on every pad model. Call before SDL_Init to reach the pads
    // present at start; the constructor calls it for pads plugged in later.
    static void SetPlatformHints();

    // The screen size used to turn SDL's top-left points into bottom-left ones when an event names no
    // live window. Window resizes update it.
    void SetScreenSize(int width, int height);

    // True when the event was an input event (used or deliberately dropped).
    bool Handle(const SDL_Event& event);

    static KeyCode KeyFromScancode(SDL_Scancode code);

private:
    struct OpenPad {
        SDL_GameController* controller;
        int padId;
    };
    struct KnownPad {
        std::string identity;
        int padId;
        bool connected;
    };

    void AddController(int deviceIndex);
    void RemoveController(SDL_JoystickID instance);
    int PadIdOf(SDL_JoystickID instance) const;
    Vector2 ScreenSize(Uint32 windowId) const;
    int FingerIndex(SDL_TouchID touch, SDL_FingerID finger, bool allocate);

    InputState& state_;
    std::map<SDL_JoystickID, OpenPad> open_;
    std::vector<KnownPad> known_;
    int nextPadId_ = 0;
    std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingers_;
    int screenWidth_ = 0;
    int screenHeight_ = 0;
};

} // namespace engine
