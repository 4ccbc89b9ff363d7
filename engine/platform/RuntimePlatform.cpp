/*
 * Maps each RuntimePlatform value to a string spelled exactly like its enumerator. The strings are
 * literals, so callers may keep the pointer and must not free it.
 */
#include "engine/platform/RuntimePlatform.h"

namespace engine {

const char* ToString(RuntimePlatform platform) {
    // There is no default case, so compilers that check enum switches can warn when a new platform
    // lacks a name. A value outside the enumerators, such as one cast from an integer, falls
    // through to "Unknown".
    switch (platform) {
    case RuntimePlatform::LinuxPlayer:
        return "LinuxPlayer";
    case RuntimePlatform::LinuxEditor:
        return "LinuxEditor";
    case RuntimePlatform::WindowsPlayer:
        return "WindowsPlayer";
    case RuntimePlatform::WindowsEditor:
        return "WindowsEditor";
    case RuntimePlatform::OSXPlayer:
        return "OSXPlayer";
    case RuntimePlatform::OSXEditor:
        return "OSXEditor";
    case RuntimePlatform::IPhonePlayer:
        return "IPhonePlayer";
    case RuntimePlatform::Android:
        return "Android";
    case RuntimePlatform::WebGLPlayer:
        return "WebGLPlayer";
    case RuntimePlatform::WSAPlayerX86:
        return "WSAPlayerX86";
    case RuntimePlatform::WSAPlayerX64:
        return "WSAPlayerX64";
    case RuntimePlatform::WSAPlayerARM:
        return "WSAPlayerARM";
    case RuntimePlatform::PS4:
        return "PS4";
    case RuntimePlatform::XboxOne:
        return "XboxOne";
    case RuntimePlatform::Switch:
        return "Switch";
    }
    return "Unknown";
}

} // namespace engine
