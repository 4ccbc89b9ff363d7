#pragma once
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/scene/Prefab.h"
#include "game/ui/UIScale.h"

class LaserTarget;

// Red and blue apples hung on spawn points for the cannon. Only the allowed colour may be shot: a
// wrong apple brings back every apple shot so far.
class AppleSpawner : public engine::Behaviour {
    TARNEL_OBJECT(AppleSpawner)
public:
    std::vector<engine::Ref<engine::Transform>> _redSpawns;
    std::vector<engine::Ref<engine::Transform>> _blueSpawns;
    std::vector<engine::Ref<UIScale>> _spawnEffects;
    std::shared_ptr<engine::Prefab> _redApplePrefab;
    std::shared_ptr<engine::Prefab> _blueApplePrefab;
    bool _canShootRed = true;
    bool _canShootBlue = true;
    bool _respawnAllOnWrong = true;

    engine::Action OnRedAppleDestroyed;
    engine::Action OnBlueAppleDestroyed;
    engine::Action OnAllRedAppleDestroyed;
    engine::Action OnAllBlueAppleDestroyed;

    std::vector<engine::Ref<LaserTarget>> _redTargets;
    std::vector<engine::Ref<LaserTarget>> _blueTargets;
    std::vector<engine::Ref<engine::Transform>> _redDestroyedSpawns;
    std::vector<engine::Ref<engine::Transform>> _blueDestroyedSpawns;
    int _redApplesShotCount = 0;
    int _blueApplesShotCount = 0;

    void SpawnAll();
    void Hide();

private:
    void Spawn(bool red, engine::Transform* point);
    void OnAppleDestroyed(LaserTarget* apple);
};
