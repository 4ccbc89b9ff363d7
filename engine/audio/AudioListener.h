#pragma once
#include <glm/vec3.hpp>

namespace engine {

// The one ear of the game, placed each frame where the view is. Its volume scales everything heard;
// sources in the world are heard from its position, turned by its forward and up.
struct AudioListener {
    float volume = 1.0f;
    glm::vec3 position{0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    glm::vec3 up{0.0f, 1.0f, 0.0f};
    bool operator==(const AudioListener&) const = default;
};

} // namespace engine
