#include "engine/physics/ContactTracker.h"

namespace engine {

void ContactTracker::Update(const std::vector<PairContact>& current, std::vector<ContactEvent>& out) {
    std::map<std::pair<BodyId, BodyId>, const PairContact*> now;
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
    for (const auto& [key, trigger] : touching_) {
        if (now.count(key) != 0) continue;
        ContactEvent event;
        event.kind = trigger ? ContactKind::TriggerExit : ContactKind::CollisionExit;
        event.bodyA = key.first;
        event.bodyB = key.second;
        out.push_back(event);
    }

    touching_.clear();
    for (const auto& [key, touch] : now)
        touching_.emplace(key, touch->trigger);
}

void ContactTracker::Forget(BodyId body) {
    std::erase_if(touching_, [body](const auto& entry) {
        return entry.first.first == body || entry.first.second == body;
    });
}

} // namespace engine
