#pragma once
#include "engine/physics/PhysicsTypes.h"

#include <map>
#include <set>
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
    // A removed body leaves its pairs without exit events.
    void Forget(BodyId body);
    // A disabled body leaves its pairs without exit events, but they are remembered: once both bodies
    // of a pair are back, the next update gives the pair a fresh enter if they touch and its exit if
    // they do not. `present` tells whether the other body is in the world.
    void Suspend(BodyId body);
    template <class Present> void Resume(BodyId body, Present&& present) {
        for (auto it = suspended_.begin(); it != suspended_.end();) {
            const BodyId other = it->first.first == body    ? it->first.second
                                 : it->first.second == body ? it->first.first
                                                            : kNoBody;
            if (other == kNoBody || !present(other)) {
                ++it;
                continue;
            }
            returning_.insert(*it);
            it = suspended_.erase(it);
        }
    }

private:
    using Key = std::pair<BodyId, BodyId>;
    std::map<Key, bool> touching_; // pair -> is a trigger pair
    std::map<Key, bool> suspended_;
    std::set<std::pair<Key, bool>> returning_;
};

} // namespace engine
