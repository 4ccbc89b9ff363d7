/*
 * Turns SDL's event queue into input, quit, focus and pause state once per frame, then clears and
 * swaps the window. The input feed sees an event first; what it does not consume is read here.
 * Minimising and focus changes both end in UpdatePause, which compares their combined state with
 * the last one sent. The constructor changes process-wide things (signal handlers, cursor, mouse
 * lock), and the destructor puts them back or resets them.
 */
#include "engine/window/WindowSystem.h"

#include "engine/core/Log.h"

namespace engine {

namespace {

// A handler can interrupt any instruction, so it only sets a flag of the type the language allows
// there; QuitRequested polls it.
volatile sig_atomic_t signalQuit = 0;

extern "C" void OnQuitSignal(int) {
    signalQuit = 1;
}

} // namespace

WindowSystem::WindowSystem(Engine& engine, Window& window, InputState& input)
    : engine_(engine), window_(window), input_(input), feed_(input) {
    // Pads are optional: without the subsystem the feed simply never sees one.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Log::Warning(std::string("Gamepads are not available: ") + SDL_GetError());
    glm::ivec2 size = window_.Size();
    feed_.SetScreenSize(size.x, size.y);
    relativeListener_ =
        input_.relativeMouseModeChanged.Add([this](bool on) { ApplyRelativeMouseMode(on && focused_); });
    // The listener hears later changes only, so the mode already in force is applied once by hand.
    ApplyRelativeMouseMode(input_.RelativeMouseMode() && focused_);
    cursorListener_ = input_.systemCursorVisibleChanged.Add(
        [](bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); });
    SDL_ShowCursor(input_.SystemCursorVisible() ? SDL_ENABLE : SDL_DISABLE);

    // Cleared before the handlers go in, or a signal caught by an earlier WindowSystem would quit
    // this one at once.
    signalQuit = 0;
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previousInt_);
    sigaction(SIGTERM, &action, &previousTerm_);
}

WindowSystem::~WindowSystem() {
    sigaction(SIGINT, &previousInt_, nullptr);
    sigaction(SIGTERM, &previousTerm_, nullptr);
    // This listener captures this, so it must go while input_ is still alive.
    input_.relativeMouseModeChanged.Remove(relativeListener_);
    input_.systemCursorVisibleChanged.Remove(cursorListener_);
    SDL_ShowCursor(SDL_ENABLE);
    if (SDL_GetRelativeMouseMode()) SDL_SetRelativeMouseMode(SDL_FALSE);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool WindowSystem::QuitRequested() const {
    return quitRequested_ || signalQuit != 0;
}

void WindowSystem::BeginFrame() {
    input_.BeginFrame(engine_.clock().unscaledDeltaTime);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (feed_.Handle(e)) continue;
        if (e.type == SDL_QUIT)
            quitRequested_ = true;
        else if (e.type == SDL_WINDOWEVENT && e.window.windowID == window_.Id())
            HandleWindowEvent(e.window);
    }
    input_.EndFeed();
}

void WindowSystem::HandleWindowEvent(const SDL_WindowEvent& e) {
    switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
        quitRequested_ = true;
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        minimised_ = true;
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        minimised_ = false;
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_FOCUS_GAINED: {
        bool focused = e.event == SDL_WINDOWEVENT_FOCUS_GAINED;
        // A repeated focus event changes neither flag, so UpdatePause can be skipped too.
        if (focused == focused_) return;
        focused_ = focused;
        engine_.SendApplicationFocus(focused);
        // The pointer stays locked only while the game has focus.
        if (input_.RelativeMouseMode()) ApplyRelativeMouseMode(focused);
        break;
    }
    default:
        return;
    }
    UpdatePause();
}

void WindowSystem::UpdatePause() {
    // Minimising pauses once; the focus loss that follows leaves paused true and sends nothing.
    // Restoring without focus stays paused until focus returns.
    bool paused = minimised_ || !focused_;
    if (paused == paused_) return;
    paused_ = paused;
    engine_.SendApplicationPause(paused);
}

void WindowSystem::ApplyRelativeMouseMode(bool on) {
    if (on == static_cast<bool>(SDL_GetRelativeMouseMode())) return;
    if (SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE) != 0)
        Log::Warning(std::string("Cannot change the mouse lock: ") + SDL_GetError());
}

void WindowSystem::Render() {
    if (minimised_) return;
    window_.MakeCurrent();
    window_.Clear(clearColor);
}

void WindowSystem::EndFrame() {
    // A minimised window has no display to wait for; sleep instead so the loop does not spin.
    if (minimised_) {
        // 16 ms keeps the loop near 60 turns a second.
        SDL_Delay(16);
        return;
    }
    window_.Swap();
}

} // namespace engine
