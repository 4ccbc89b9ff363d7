/*
 * Keeps the application's settings in one state object shared by the static methods, and passes
 * lifecycle notices to the current engine and links to an opener. Setters mostly just store a
 * value for others to poll; the sleep timeout is also pushed to SDL at once when video is running.
 */
#include "engine/platform/Application.h"

#include <SDL.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/LinkAddress.h"

namespace engine {

namespace {

struct ApplicationState {
    int targetFrameRate = -1;
    SleepTimeout sleepTimeout = SleepTimeout::SystemSetting;
    bool quitRequested = false;
    Application::UrlOpener opener;
};

// Built on the first call, so code running during static initialisation can use it too.
ApplicationState& State() {
    static ApplicationState state;
    return state;
}

bool SystemOpen(const std::string& address) {
    if (SDL_OpenURL(address.c_str()) != 0) {
        Log::Warning(std::string("Cannot open link: ") + SDL_GetError());
        return false;
    }
    return true;
}

void ApplySleepTimeout(SleepTimeout timeout) {
    // Without the video subsystem the request stops here, and only the stored timeout remains for
    // later.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (timeout == SleepTimeout::NeverSleep)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

} // namespace

RuntimePlatform Application::platform() {
    return RuntimePlatform::LinuxPlayer;
}

std::string Application::version() {
    return TARNEL_VERSION;
}

int Application::targetFrameRate() {
    return State().targetFrameRate;
}

void Application::SetTargetFrameRate(int framesPerSecond) {
    // Zero and negative rates all become -1, so readers have a single value to test for.
    State().targetFrameRate = framesPerSecond > 0 ? framesPerSecond : -1;
}

SleepTimeout Application::sleepTimeout() {
    return State().sleepTimeout;
}

void Application::SetSleepTimeout(SleepTimeout timeout) {
    State().sleepTimeout = timeout;
    ApplySleepTimeout(timeout);
}

void Application::NotifyPause(bool paused) {
    // With no engine there is nobody to tell, and the notice is dropped rather than kept for
    // later.
    if (Engine::Exists()) Engine::Current().SendApplicationPause(paused);
}

void Application::NotifyQuit() {
    if (Engine::Exists()) Engine::Current().SendApplicationQuit();
}

void Application::Quit() {
    // Only raises a flag, so the caller carries on; CancelQuit can lower it until the flag is
    // acted on.
    State().quitRequested = true;
}

bool Application::isQuitRequested() {
    return State().quitRequested;
}

void Application::CancelQuit() {
    State().quitRequested = false;
}

bool Application::OpenURL(const std::string& address) {
    // Checked before an opener is chosen, so a replacement opener gets no address that fails the
    // test.
    if (!IsOpenableLinkAddress(address)) {
        Log::Warning("Refused to open a link that is not an http, https or mailto address");
        return false;
    }
    const UrlOpener& opener = State().opener;
    return opener ? opener(address) : SystemOpen(address);
}

void Application::SetUrlOpener(UrlOpener opener) {
    State().opener = std::move(opener);
}

} // namespace engine
