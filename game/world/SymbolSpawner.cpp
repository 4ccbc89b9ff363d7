/*
 * Places symbols on spawn points and answers later questions by symbol id. Init draws random ids
 * and SetSpawns takes given ones; both go through Spawn, which appends to _spawnedSymbols. A
 * symbol's position in that list is also its index in _spawns and _spawnTriggers, and TriggerOf
 * relies on this to find the zone for an id. The trigger methods therefore do nothing useful until
 * symbols have been spawned.
 */
#include "game/world/SymbolSpawner.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Instantiate.h"

TARNEL_REGISTER(SymbolSpawner, engine::Behaviour) {
    t.Field("_spawns", &SymbolSpawner::_spawns)
        .Field("_spawnTriggers", &SymbolSpawner::_spawnTriggers)
        .Field("_symbolPrefabs", &SymbolSpawner::_symbolPrefabs);
    // Init is overloaded, so the cast picks the version without parameters.
    t.Method("Init", static_cast<void (SymbolSpawner::*)()>(&SymbolSpawner::Init))
        .Method("SetTriggered", &SymbolSpawner::SetTriggered);
}

// The id is recorded even when no prefab or spawn transform is found; skipping it would shift the
// later symbols onto the wrong triggers. Callers must pass points in order, starting at the
// current list size.
void SymbolSpawner::Spawn(size_t point, int id) {
    const GameObjectStorageData* data = _symbolPrefabs ? _symbolPrefabs->GetData(id) : nullptr;
    engine::Transform* spawn = _spawns[point].Get();
    if (data && data->GetGameObject() && spawn) engine::Instantiate(*data->GetGameObject(), spawn);
    _spawnedSymbols.push_back(id);
}

void SymbolSpawner::Init(engine::RandomGenerator& random) {
    const int available = _symbolPrefabs ? _symbolPrefabs->Count() : 0;
    if (available < static_cast<int>(_spawns.size()))
        engine::Log::Error("SymbolSpawner '" + gameObject()->name + "': " + std::to_string(available) +
                           " symbols for " + std::to_string(_spawns.size()) + " spawn points");
    // Drawing without replacement: each draw picks among the ids not placed yet.
    std::vector<int> left(static_cast<size_t>(std::max(available, 0)));
    std::iota(left.begin(), left.end(), 0);
    // This matters when SetSpawns filled only some points: with five symbols and 4 and 1 already
    // placed, the draw is left with 0, 2 and 3.
    std::erase_if(left, [this](int id) {
        return std::find(_spawnedSymbols.begin(), _spawnedSymbols.end(), id) != _spawnedSymbols.end();
    });
    for (size_t point = _spawnedSymbols.size(); point < _spawns.size() && !left.empty(); ++point) {
        // The upper bound has to be exclusive for pick to be a valid index. From 0, 1, 2, 3 a pick
        // of 2 places id 2, and a second pick of 2 then places id 3.
        const size_t pick = static_cast<size_t>(random.Range(0, static_cast<int>(left.size())));
        const int id = left[pick];
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(pick));
        Spawn(point, id);
    }
}

// Expects an empty _spawnedSymbols, because it starts at point 0 while Spawn appends.
void SymbolSpawner::SetSpawns(const std::vector<int>& spawnedIDs) {
    if (spawnedIDs.size() != _spawns.size())
        engine::Log::Error("SymbolSpawner '" + gameObject()->name +
                           "': " + std::to_string(spawnedIDs.size()) + " saved symbols for " +
                           std::to_string(_spawns.size()) + " spawn points");
    for (size_t point = 0; point < _spawns.size() && point < spawnedIDs.size(); ++point)
        Spawn(point, spawnedIDs[point]);
}

ActionTrigger* SymbolSpawner::TriggerOf(int symbol) const {
    auto it = std::find(_spawnedSymbols.begin(), _spawnedSymbols.end(), symbol);
    if (it == _spawnedSymbols.end()) return nullptr;
    const size_t point = static_cast<size_t>(it - _spawnedSymbols.begin());
    return point < _spawnTriggers.size() ? _spawnTriggers[point].Get() : nullptr;
}

// index is a symbol id, not a place in _spawnTriggers. The callback is replaced even when state is
// false.
void SymbolSpawner::SetActiveTrigger(int index, bool state, std::function<void()> onEnter) {
    ActionTrigger* trigger = TriggerOf(index);
    if (!trigger) return;
    trigger->SetActive(state);
    trigger->OnTriggerEnterAction.Set(std::move(onEnter));
}

void SymbolSpawner::AcceptOnly(int symbol, std::function<void(int)> onEnter) {
    ActionTrigger* accepting = TriggerOf(symbol);
    // A symbol that was not spawned leaves accepting null, so this loop switches every zone off.
    for (const auto& ref : _spawnTriggers)
        if (ActionTrigger* trigger = ref.Get(); trigger && trigger != accepting) {
            trigger->SetActive(false);
            trigger->OnTriggerEnterAction.Set(nullptr);
        }
    if (!accepting) return;
    accepting->SetActive(true);
    accepting->OnTriggerEnterAction.Set([symbol, onEnter = std::move(onEnter)] {
        if (onEnter) onEnter(symbol);
    });
}

engine::Vector3 SymbolSpawner::GetSpawnPosition(int index) const {
    const ActionTrigger* trigger = TriggerOf(index);
    if (!trigger) return {0, 0, 0};
    return trigger->transform()->position() + engine::Vector3(0, SpawnHeight, 0);
}

void SymbolSpawner::SetTriggered(int index) {
    if (ActionTrigger* trigger = TriggerOf(index))
        if (trigger->_ornament) trigger->_ornament->SetActiveState(true);
}
