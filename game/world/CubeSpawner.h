#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Random.h"
#include "engine/scene/Prefab.h"
#include "game/foundation/GameObjectStorage.h"

class LaserTarget;

// Floating cubes, each with its own symbol, that must be shot in a hidden order. A cube shot out of
// turn comes back with every cube shot in that attempt; the order stays.
class CubeSpawner : public engine::Behaviour {
    TARNEL_OBJECT(CubeSpawner)
public:
    std::vector<engine::Ref<engine::Transform>> _spawns;
    std::shared_ptr<engine::Prefab> _cubePrefab;
    std::shared_ptr<GameObjectStorage> _symbolPrefabs;
    engine::Action OnAllTargetsDestroyed;

    std::vector<engine::Ref<LaserTarget>> _targets;
    int _shotCount = 0;
    std::vector<int> _spawnedSymbols;
    std::vector<int> _sequence;
    std::vector<int> _destroyed;

    void SpawnAll() { SpawnAll(engine::Random::Shared()); }
    // Spawn points beyond the symbols or hit sounds on hand get a cube without them (with an error).
    void SpawnAll(engine::RandomGenerator& random);
    void SetActive(bool state);
    std::vector<int> GetSequence() const;

private:
    void Spawn(int index);
    void OnCubeDestroyed(LaserTarget* cube);

    std::vector<std::shared_ptr<const engine::AudioClip>> _clips;
};
