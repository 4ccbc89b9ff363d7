/*
 * Searches breadth-first from the floor under a start point, over a grid of columns Cell apart,
 * and collects the spots where the body fits. Walk takes spots off a queue, gets the floors of
 * nearby columns from FloorsAt, tests the room on the way with Clear and notes edges with
 * Bottomless. Floors and probe results are cached and shared by all these checks. Walk empties
 * both caches first, so colliders may change between walks but not during one.
 */
#include "tests/content/ReachWalk.h"

#include <cmath>
#include <deque>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsSystem.h"

namespace {
// Probe spheres a little narrower than the capsule, stacked closer than their radius.
constexpr float ProbeShare = 0.8f;
constexpr float ProbeSpacing = 0.3f;
const int Directions[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
} // namespace

ReachWalk::ReachWalk(Body body, const engine::GameObject* player) : body_(body), player_(player) {}

bool ReachWalk::Ignored(const engine::Collider* c) const {
    if (!c || c->isTrigger) return true;
    for (const engine::Transform* t = c->transform(); t; t = t->parent())
        if (t->gameObject() == player_) return true;
    const engine::Rigidbody* body = c->attachedRigidbody();
    // A collider with no body, or with a kinematic one, is solid; only bodies moved by physics are
    // passed over.
    return body && !body->isKinematic;
}

bool ReachWalk::Clear(float x, float z, float floor, float top) {
    const float r = body_.radius * ProbeShare;
    // Levels are multiples of ProbeSpacing from world zero, so different floors share cached
    // probes. The lowest sphere starts above step height, or a climbable ledge would block. With
    // the default body on floor 0, r is 0.32 and levels 3 to 4 are probed, at 0.9 and 1.2.
    const int first = static_cast<int>(std::ceil((floor + body_.stepHeight + r) / ProbeSpacing));
    const int last = static_cast<int>(std::floor((top - r) / ProbeSpacing));
    // The max keeps at least one probe when the span is too short to hold a level.
    for (int level = first; level <= std::max(first, last); ++level) {
        const auto key = std::make_tuple(static_cast<int>(std::lround(x / Cell)),
                                         static_cast<int>(std::lround(z / Cell)), level);
        auto it = blocked_.find(key);
        if (it == blocked_.end()) {
            bool blocked = false;
            for (engine::Collider* c :
                 engine::Physics::OverlapSphere({x, level * ProbeSpacing, z}, r, engine::kAllLayers, false))
                blocked = blocked || !Ignored(c);
            it = blocked_.emplace(key, blocked).first;
        }
        if (it->second) return false;
    }
    return true;
}

const std::vector<float>& ReachWalk::FloorsAt(int x, int z) {
    auto it = floors_.find({x, z});
    if (it != floors_.end()) return it->second;
    std::vector<float> floors;
    const float px = x * Cell, pz = z * Cell;
    // The 0.01 of slack keeps a floor exactly at the slope limit from failing through rounding.
    const float minUp = std::cos(glm::radians(body_.slopeLimit)) - 0.01f;
    for (const engine::PhysicsHit& hit :
         engine::Physics::RaycastAll({px, top_, pz}, {0, -1, 0}, 2 * top_, engine::kAllLayers, false)) {
        if (Ignored(hit.collider) || hit.normal.y < minUp) continue;
        if (Clear(px, pz, hit.point.y, hit.point.y + body_.height)) floors.push_back(hit.point.y);
    }
    return floors_.emplace(std::make_pair(x, z), std::move(floors)).first->second;
}

bool ReachWalk::Bottomless(int x, int z, float from) {
    // Any solid hit counts as ground here, even one too steep or cramped to stand on.
    for (const engine::PhysicsHit& hit : engine::Physics::RaycastAll(
             {x * Cell, from + body_.stepHeight, z * Cell}, {0, -1, 0}, 2 * top_, engine::kAllLayers, false))
        if (!Ignored(hit.collider)) return false;
    return true;
}

std::vector<engine::Vector3> ReachWalk::Walk(const engine::Vector3& start) {
    floors_.clear();
    blocked_.clear();
    drops_.clear();
    const int sx = static_cast<int>(std::lround(start.x / Cell)),
              sz = static_cast<int>(std::lround(start.z / Cell));
    std::deque<std::pair<Node, float>> open;
    std::set<Node> seen;
    auto visit = [&](int x, int z, float y) {
        // Heights are keyed in whole centimetres so that float noise cannot queue a floor twice;
        // the exact height travels beside the node.
        const Node n{x, z, static_cast<int>(std::lround(y * 100))};
        if (seen.insert(n).second) open.emplace_back(n, y);
    };
    float best = -1e9f;
    // Takes the highest floor at most a step above the start; with none, the walk returns empty.
    for (float y : FloorsAt(sx, sz))
        if (y <= start.y + body_.stepHeight && y > best) best = y;
    if (best > -1e9f) visit(sx, sz, best);

    std::vector<engine::Vector3> reached;
    const int reachCells = static_cast<int>(body_.jumpReach / Cell);
    while (!open.empty()) {
        const auto [node, y] = open.front();
        open.pop_front();
        const auto [x, z, unused] = node;
        (void)unused;
        reached.emplace_back(x * Cell, y, z * Cell);
        for (const auto& d : Directions) {
            if (Bottomless(x + d[0], z + d[1], y) &&
                Clear((x + d[0]) * Cell, (z + d[1]) * Cell, y, y + body_.height))
                drops_.emplace_back(x * Cell, y, z * Cell);
            // A step, a jump up or a drop to the next column.
            for (float yb : FloorsAt(x + d[0], z + d[1]))
                if (yb - y <= body_.jumpHeight &&
                    Clear((x + d[0]) * Cell, (z + d[1]) * Cell, yb,
                          std::max(y, yb) + body_.height + (yb - y > body_.stepHeight ? yb - y : 0)))
                    visit(x + d[0], z + d[1], yb);
            // A running jump over the columns between, landing no higher than a step.
            for (int k = 2; k <= reachCells; ++k) {
                const int mx = x + d[0] * (k - 1), mz = z + d[1] * (k - 1);
                // Columns nearer than this one passed in earlier rounds; once one is blocked, all
                // longer jumps this way are too.
                if (!Clear(mx * Cell, mz * Cell, y, y + body_.height + body_.jumpHeight)) break;
                for (float yb : FloorsAt(x + d[0] * k, z + d[1] * k))
                    if (yb - y <= body_.stepHeight && Clear((x + d[0] * k) * Cell, (z + d[1] * k) * Cell, yb,
                                                            std::max(y, yb) + body_.height))
                        visit(x + d[0] * k, z + d[1] * k, yb);
            }
        }
    }
    return reached;
}
