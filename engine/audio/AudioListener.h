#pragma once
#include <glm/vec3.hpp>

namespace engine {

// The one ear of the game. Its volume scales everything heard; the position follows the camera for
// callers that want it (every sound of the game is 2D, so it changes nothing heard).
struct AudioListener {
    float volume = 1.0f;
    glm::vec3 position{0.0f};
};

} // namespace engine
