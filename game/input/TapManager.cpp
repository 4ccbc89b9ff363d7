#include "game/input/TapManager.h"

#include "engine/input/Input.h"
#include "engine/time/Clock.h"
#include "game/input/InputManager.h"

TARNEL_REGISTER(TapManager, Behaviour) {
    t.Field("_tapTimeThreshold", &TapManager::_tapTimeThreshold);
}

void TapManager::Update() {
    InputManager* input = InputManager::Instance();
    if (!input || input->CurrentInput() != InputTypes::Touch) return;
    float now = static_cast<float>(engine::Time::GameTime());
    for (const engine::Touch& touch : engine::Input::Current().Touches()) {
        if (touch.fingerId < 0 || touch.fingerId >= FingerCount) continue;
        MyTouch& record = _touches[touch.fingerId];
        engine::Vector3 position{touch.position.x, touch.position.y, 0};
        if (touch.phase == engine::TouchPhase::Began) {
            record.StartTime = now;
            record.StartPosition = position;
        }
        if (touch.phase == engine::TouchPhase::Ended) {
            record.EndPosition = position;
            if (now - record.StartTime <= _tapTimeThreshold &&
                glm::distance(record.StartPosition, record.EndPosition) < TapDistanceThreshold)
                OnTap.Invoke(record.StartPosition);
        }
    }
}
