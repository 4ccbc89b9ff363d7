#pragma once
#include <signal.h>

#include <SDL.h>

#include "engine/core/Engine.h"
#include "engine/input/InputState.h"
#include "engine/input/SdlInputFeed.h"
#include "engine/math/Color.h"
#include "engine/window/Window.h"

namespace engine {

// Connects the window to the frame. BeginFrame pumps SDL's events: the input devices get them through
// SdlInputFeed (within InputState's BeginFrame/EndFeed), and the window's own events become lifecycle
// notifications: minimised or focus lost pauses the application, restored and focused again resumes
// it, each sent once per change; closing the window, SDL_QUIT, SIGINT and SIGTERM request a quit,
// which the main loop reads from QuitRequested(). Render clears the frame (systems added after this
// one draw over it) and EndFrame shows it.
//
// The pointer follows InputState's relative mouse mode. While alive, the system owns the process's
// SIGINT and SIGTERM handlers; the previous ones come back when it is destroyed.
class WindowSystem : public EngineSystem {
public:
    WindowSystem(Engine& engine, Window& window, InputState& input);
    ~WindowSystem() override;
    WindowSystem(const WindowSystem&) = delete;
    WindowSystem& operator=(const WindowSystem&) = delete;

    void BeginFrame() override;
    void Render() override;
    void EndFrame() override;

    bool QuitRequested() const;
    void RequestQuit() { quitRequested_ = true; }
    // Minimised or without focus.
    bool Paused() const { return paused_; }
    bool Minimised() const { return minimised_; }
    bool Focused() const { return focused_; }

    Window& window() { return window_; }
    Color clearColor = Color::Black();

private:
    void HandleWindowEvent(const SDL_WindowEvent& e);
    void UpdatePause();
    void ApplyRelativeMouseMode(bool on);

    Engine& engine_;
    Window& window_;
    InputState& input_;
    SdlInputFeed feed_;
    Event<bool>::ListenerId relativeListener_;
    Event<bool>::ListenerId cursorListener_;
    bool quitRequested_ = false;
    bool minimised_ = false;
    bool focused_ = true;
    bool paused_ = false;
    struct sigaction previousInt_ {};
    struct sigaction previousTerm_ {};
};

} // namespace engine
