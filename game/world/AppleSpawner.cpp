/*
 * Hangs prefab apples on spawn points and keeps score as they are destroyed. Spawn subscribes to
 * each apple and lists it under its colour; the destroy callback finds the colour from that list,
 * records the freed point, then counts a permitted shot or, if so configured, refills the points
 * and resets both scores. Listeners are told last, when lists and counts are settled.
 */
#include "game/world/AppleSpawner.h"

#include <algorithm>

#include "engine/scene/Instantiate.h"
#include "game/world/LaserTarget.h"

TARNEL_REGISTER(AppleSpawner, Behaviour) {
    t.Field("_redSpawns", &AppleSpawner::_redSpawns)
        .Field("_blueSpawns", &AppleSpawner::_blueSpawns)
        .Field("_spawnEffects", &AppleSpawner::_spawnEffects)
        .Field("_redApplePrefab", &AppleSpawner::_redApplePrefab)
        .Field("_blueApplePrefab", &AppleSpawner::_blueApplePrefab)
        .Field("_canShootRed", &AppleSpawner::_canShootRed)
        .Field("_canShootBlue", &AppleSpawner::_canShootBlue)
        .Field("_respawnAllOnWrong", &AppleSpawner::_respawnAllOnWrong);
    t.Method("SpawnAll", &AppleSpawner::SpawnAll).Method("Hide", &AppleSpawner::Hide);
}

void AppleSpawner::SpawnAll() {
    for (const auto& point : _redSpawns)
        Spawn(true, point.Get());
    for (const auto& point : _blueSpawns)
        Spawn(false, point.Get());
}

void AppleSpawner::Hide() {
    for (const auto& effect : _spawnEffects)
        if (UIScale* e = effect.Get()) e->PlayForward();
}

void AppleSpawner::Spawn(bool red, engine::Transform* point) {
    const std::shared_ptr<engine::Prefab>& prefab = red ? _redApplePrefab : _blueApplePrefab;
    if (!prefab || !point) return;
    engine::GameObject* go = engine::Instantiate(*prefab, point);
    LaserTarget* apple = go ? go->GetComponent<LaserTarget>() : nullptr;
    if (!apple) return;
    apple->OnDestroyed.Add(this, &AppleSpawner::OnAppleDestroyed);
    (red ? _redTargets : _blueTargets).emplace_back(apple);
}

void AppleSpawner::OnAppleDestroyed(LaserTarget* apple) {
    const auto listed = [apple](const engine::Ref<LaserTarget>& t) { return t.Get() == apple; };
    const bool red = std::any_of(_redTargets.begin(), _redTargets.end(), listed);
    // An apple missing from the red list is taken as blue, so apples must be listed when spawned.
    auto& targets = red ? _redTargets : _blueTargets;
    (red ? _redDestroyedSpawns : _blueDestroyedSpawns).emplace_back(apple->transform()->parent());
    std::erase_if(targets, listed);

    if (red ? _canShootRed : _canShootBlue) {
        ++(red ? _redApplesShotCount : _blueApplesShotCount);
    } else if (_respawnAllOnWrong) {
        // Spawn appends to the target lists, not to these, so they can be walked here and cleared
        // afterwards.
        for (const auto& point : _redDestroyedSpawns)
            Spawn(true, point.Get());
        for (const auto& point : _blueDestroyedSpawns)
            Spawn(false, point.Get());
        _redApplesShotCount = 0;
        _blueApplesShotCount = 0;
        _redDestroyedSpawns.clear();
        _blueDestroyedSpawns.clear();
    }
    if (red) {
        OnRedAppleDestroyed.Invoke();
        // With three red points, the third counted red shot gives 3 == 3; a refill in between
        // starts again from 0.
        if (_redApplesShotCount == static_cast<int>(_redSpawns.size())) OnAllRedAppleDestroyed.Invoke();
    } else {
        OnBlueAppleDestroyed.Invoke();
        if (_blueApplesShotCount == static_cast<int>(_blueSpawns.size())) OnAllBlueAppleDestroyed.Invoke();
    }
}
