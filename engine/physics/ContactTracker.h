#pragma once
#include "engine/physics/PhysicsTypes.h"

#include <map>
#include <utility>
#include <vector>

namespace engine {

// What one step saw of a touching pair. The world puts the trigger (or the lower id) first.
struct PairContact {
    BodyId a = kNoBody;
    BodyId b = kNoBody;
    bool trigger = false;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    glm::vec3 relativeVelocity{0.0f};
    float impulse = 0.0f;
};

// Turns the pairs touching in each step into enter, stay and exit events by comparing them with the
// pairs of the step before.
class ContactTracker {
public:
    // Repeated pairs in `current` count once (the first wins). Events are appended to `out`:
    // enters and stays in pair order, then exits.
    void Update(const std::vector<PairContact>& current, std::vector<ContactEvent>& out);
    // A disabled or removed body leaves its pairs without exit events.
    void Forget(BodyId body);

private:
    std::map<std::pair<BodyId, BodyId>, bool> touching_; // pair -> is a trigger pair
};

} // namespace engine
