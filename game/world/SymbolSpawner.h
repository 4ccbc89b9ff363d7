#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Random.h"
#include "game/foundation/GameObjectStorage.h"
#include "game/world/ActionTrigger.h"

// Puts one symbol on each of a chapter's spawn points: a fresh random set of distinct symbols, or the
// saved one. Each spawn point has a zone the level script switches on by the symbol it holds.
class SymbolSpawner : public engine::Behaviour {
    TARNEL_OBJECT(SymbolSpawner)
public:
    static constexpr float SpawnHeight = 1.06f;

    std::vector<engine::Ref<engine::Transform>> _spawns;
    std::vector<engine::Ref<ActionTrigger>> _spawnTriggers;
    std::shared_ptr<GameObjectStorage> _symbolPrefabs;

    void Init() { Init(engine::Random::Shared()); }
    // With too few symbols for the spawn points, the points left over stay empty (with an error).
    void Init(engine::RandomGenerator& random);
    // One id per spawn point, in order; a shorter list fills the points it covers.
    void SetSpawns(const std::vector<int>& spawnedIDs);
    void SetActiveTrigger(int index, bool state, std::function<void()> onEnter);
    // Only the spot holding this symbol takes a box; every other spot's zone goes off, so a box left
    // on an earlier spot cannot answer for the new one. The spot reports the symbol it holds.
    void AcceptOnly(int symbol, std::function<void(int symbol)> onEnter);
    engine::Vector3 GetSpawnPosition(int index) const;
    void SetTriggered(int index);

    const std::vector<int>& SpawnedSymbols() const { return _spawnedSymbols; }
    const GameObjectStorage* SymbolPrefabs() const { return _symbolPrefabs.get(); }

private:
    void Spawn(size_t point, int id);
    // The trigger of the spawn point holding this symbol; null when none does.
    ActionTrigger* TriggerOf(int symbol) const;

    std::vector<int> _spawnedSymbols;
};
