/*
 * Follows touches from frame to frame and raises OnTap for those that qualify. A finger going down
 * fills the record for its id, including whether the press is excluded, and the lift is judged
 * against that record.
 */
#include "game/input/TapManager.h"

#include "engine/input/Input.h"
#include "engine/time/Clock.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/TouchPad.h"
#include "game/input/InputManager.h"

TARNEL_REGISTER(TapManager, Behaviour) {
    t.Field("_tapTimeThreshold", &TapManager::_tapTimeThreshold);
}

bool TapManager::OverInterface(engine::Vector2 screen) {
    engine::EventSystem* events = engine::EventSystem::current();
    if (!events) return false;
    const auto hits = events->RaycastAll(screen);
    if (hits.empty()) return false;
    engine::GameObject* top = hits.front().gameObject.Get();
    // Only the front hit decides. The look pad, or anything inside it, counts as the world, while
    // any other element in front blocks the tap.
    return top && !top->GetComponentInParent<engine::TouchPad>();
}

void TapManager::Update() {
    InputManager* input = InputManager::Instance();
    if (!input || input->CurrentInput() != InputTypes::Touch) return;
    const float now = static_cast<float>(engine::Time::UnscaledTime());
    const bool paused = engine::Time::TimeScale() == 0;
    for (const engine::Touch& touch : engine::Input::Current().Touches()) {
        // The finger id indexes the fixed array, so ids outside 0 to 9 are skipped.
        if (touch.fingerId < 0 || touch.fingerId >= FingerCount) continue;
        MyTouch& record = _touches[touch.fingerId];
        engine::Vector3 position{touch.position.x, touch.position.y, 0};
        if (touch.phase == engine::TouchPhase::Began) {
            record.StartTime = now;
            record.StartPosition = position;
            record.Excluded = paused || OverInterface(touch.position);
        }
        if (touch.phase == engine::TouchPhase::Ended) {
            record.EndPosition = position;
            // With a 0.2 second threshold, a press of 0.15 seconds that drifts 6 pixels is a tap;
            // a drift of 10 pixels is already too far.
            if (!record.Excluded && !paused && now - record.StartTime <= _tapTimeThreshold &&
                glm::distance(record.StartPosition, record.EndPosition) < TapDistanceThreshold)
                OnTap.Invoke(record.StartPosition);
        }
    }
}
