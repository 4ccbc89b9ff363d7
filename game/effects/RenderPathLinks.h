#pragma once
#include <functional>

#include "engine/rendering/Camera.h"

// What the render path needs from the subsystems built on it, which set these when they start: the
// game shell gives the camera that renders the game view, the level framework applies the chapter's
// bloom set-up for the quality level.
class RenderPathLinks {
public:
    // Unset while there is no game shell; the shell's answer may be none.
    static std::function<engine::Camera*()> activeCamera;
    // Unset, or doing nothing, while no level script exists.
    static std::function<void()> levelUpdateQuality;
};
