#include "engine/physics/ContactTracker.h"

namespace engine {

void ContactTracker::Update(const std::vector<PairContact>& current, std::vector<ContactEvent>& out) {
    std::map<Key, const PairContact*> now;
    for (const PairContact& touch : current)
        now.emplace(std::make_pair(touch.a, touch.b), &touch);

    for (const auto& [key, touch] : now) {
        const bool wasTouching = touching_.count(key) != 0;
        ContactEvent event;
        if (touch->trigger)
            event.kind = wasTouching ? ContactKind::TriggerStay : ContactKind::TriggerEnter;
        else
            event.kind = wasTouching ? ContactKind::CollisionStay : ContactKind::CollisionEnter;
        event.bodyA = touch->a;
        event.bodyB = touch->b;
        event.point = touch->point;
        event.normal = touch->normal;
        event.relativeVelocity = touch->relativeVelocity;
        event.impulse = touch->impulse;
        out.push_back(event);
    }
    auto exit = [&](const Key& key, bool trigger) {
        ContactEvent event;
        event.kind = trigger ? ContactKind::TriggerExit : ContactKind::CollisionExit;
        event.bodyA = key.first;
        event.bodyB = key.second;
        out.push_back(event);
    };
    for (const auto& [key, trigger] : touching_)
        if (now.count(key) == 0) exit(key, trigger);
    for (const auto& [key, trigger] : returning_)
        if (now.count(key) == 0 && touching_.count(key) == 0) exit(key, trigger);
    returning_.clear();

    touching_.clear();
    for (const auto& [key, touch] : now)
        touching_.emplace(key, touch->trigger);
}

void ContactTracker::Forget(BodyId body) {
    auto involves = [body](const auto& entry) {
        return entry.first.first == body || entry.first.second == body;
    };
    std::erase_if(touching_, involves);
    std::erase_if(suspended_, involves);
    std::erase_if(returning_, involves);
}

void ContactTracker::Suspend(BodyId body) {
    for (auto it = touching_.begin(); it != touching_.end();) {
        if (it->first.first != body && it->first.second != body) {
            ++it;
            continue;
        }
        suspended_.insert(*it);
        it = touching_.erase(it);
    }
    // A pair on its way back waits again for this body.
    for (auto it = returning_.begin(); it != returning_.end();) {
        if (it->first.first != body && it->first.second != body) {
            ++it;
            continue;
        }
        suspended_.insert(*it);
        it = returning_.erase(it);
    }
}

} // namespace engine
