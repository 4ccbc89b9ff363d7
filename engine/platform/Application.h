#pragma once
#include <functional>
#include <string>

#include "engine/platform/RuntimePlatform.h"

namespace engine {

// How long the screen may stay on without input.
enum class SleepTimeout { NeverSleep = -1, SystemSetting = -2 };

// Services of the running application: which platform it is, its version, the frame rate it aims at,
// the screen's sleep policy, the lifecycle notifications the window layer reports, and links.
class Application {
public:
    static RuntimePlatform platform();
    static std::string version();

    // -1 means the platform's own rate.
    static int targetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);

    static SleepTimeout sleepTimeout();
    // Takes effect at once when the video layer runs, else when it starts (it reads sleepTimeout()).
    static void SetSleepTimeout(SleepTimeout timeout);

    // Called by the window layer: minimised or focus lost (true) and back (false), and the last frame
    // before the process ends. They reach every running behaviour of the current engine.
    static void NotifyPause(bool paused);
    static void NotifyQuit();

    // Asks the main loop to end after the current frame.
    static void Quit();
    static bool isQuitRequested();
    static void CancelQuit();

    // Hands an http, https or mailto address to the system's opener. Anything else is refused with a
    // warning; false when refused or when the opener fails.
    static bool OpenURL(const std::string& address);
    // Replaces the system's opener (headless runs and tests); an empty function restores it.
    using UrlOpener = std::function<bool(const std::string& address)>;
    static void SetUrlOpener(UrlOpener opener);
};

} // namespace engine
