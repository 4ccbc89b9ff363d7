/*
 * Compares the pairs touching now with those remembered from the last update and emits enter, stay
 * and exit events. Pairs wait in one of three places: touching, suspended with a disabled body, or
 * returning once both bodies are back. Suspend moves pairs into the second, Resume from there into
 * the third, and Update settles the third and rebuilds the first.
 */
#include "engine/physics/ContactTracker.h"

namespace engine {

void ContactTracker::Update(const std::vector<PairContact>& current, std::vector<ContactEvent>& out) {
    // Keys are ordered: a pair seen as (2, 5) and then as (5, 2) would give an enter and an exit
    // instead of a stay.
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
        // The kind comes from the remembered flag, since the pair has no contact now to ask.
        event.kind = trigger ? ContactKind::TriggerExit : ContactKind::CollisionExit;
        event.bodyA = key.first;
        event.bodyB = key.second;
        out.push_back(event);
    };
    for (const auto& [key, trigger] : touching_)
        if (now.count(key) == 0) exit(key, trigger);
    // A pair that was also in touching_ got its exit just above.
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
    // A pair on its way back waits again for this body, as one touching now does.
    auto suspend = [&](auto& pairs) {
        for (auto it = pairs.begin(); it != pairs.end();) {
            if (it->first.first != body && it->first.second != body) {
                ++it;
                continue;
            }
            suspended_.insert(*it);
            it = pairs.erase(it);
        }
    };
    suspend(touching_);
    suspend(returning_);
}

} // namespace engine
