#pragma once

namespace engine {

// The platforms the game knows about. The build runs on one of them; the others exist so that
// platform rules in content (masks, term prefixes) can name them.
enum class RuntimePlatform {
    LinuxPlayer,
    LinuxEditor,
    WindowsPlayer,
    WindowsEditor,
    OSXPlayer,
    OSXEditor,
    IPhonePlayer,
    Android,
    WebGLPlayer,
    WSAPlayerX86,
    WSAPlayerX64,
    WSAPlayerARM,
    PS4,
    XboxOne,
    Switch
};

const char* ToString(RuntimePlatform platform);

} // namespace engine
