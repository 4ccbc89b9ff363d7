#pragma once
#include <map>
#include <tuple>
#include <vector>

#include "engine/math/Math.h"

namespace engine {
class Collider;
class GameObject;
} // namespace engine

// Where a player can stand, walking from a start over the running scene's solid colliders: on floors
// no steeper than the slope limit, with room for the capsule, stepping up by the step height, jumping
// up by the jump height or across gaps by the jump's reach, and dropping down any height.
class ReachWalk {
public:
    struct Body {
        float radius = 0.4f;
        float height = 1.8f;
        float stepHeight = 0.35f;
        float slopeLimit = 45;
        float jumpHeight = 0.85f;
        // Horizontal distance of a running jump that lands at the height it started from.
        float jumpReach = 4;
    };
    // The player's own collider and loose bodies are neither floor nor obstacle.
    ReachWalk(Body body, const engine::GameObject* player);

    // Standing points (feet) reached from the one under start.
    std::vector<engine::Vector3> Walk(const engine::Vector3& start);
    // Standing points of the last walk from which a step to the next column leads over nothing at all:
    // a player walks off there and falls for ever.
    const std::vector<engine::Vector3>& Drops() const { return drops_; }
    static constexpr float Cell = 0.5f;

private:
    using Node = std::tuple<int, int, int>; // column x, column z, floor height in centimetres
    const std::vector<float>& FloorsAt(int x, int z);
    bool Ignored(const engine::Collider* c) const;
    bool Clear(float x, float z, float floor, float top);
    bool Bottomless(int x, int z, float from);

    Body body_;
    const engine::GameObject* player_;
    float top_ = 200;
    std::map<std::pair<int, int>, std::vector<float>> floors_;
    std::map<std::tuple<int, int, int>, bool> blocked_;
    std::vector<engine::Vector3> drops_;
};
