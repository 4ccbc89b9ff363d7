/*
 * Fills the spawn points with cubes and checks that they are shot in a random order drawn
 * beforehand. SpawnAll draws that order, gives the points their symbols and clips, and has Spawn
 * build the cubes; a cube then reports its end to OnCubeDestroyed, which either counts the shot or
 * rebuilds the attempt. The per-cube tables share one index, that of the spawn point, so a rebuilt
 * cube keeps its symbol and the result of GetSequence stays valid.
 */
#include "game/world/CubeSpawner.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Instantiate.h"
#include "game/effects/AudioGame.h"
#include "game/world/LaserTarget.h"

TARNEL_REGISTER(CubeSpawner, Behaviour) {
    t.Field("_spawns", &CubeSpawner::_spawns)
        .Field("_cubePrefab", &CubeSpawner::_cubePrefab)
        .Field("_symbolPrefabs", &CubeSpawner::_symbolPrefabs);
    // The cast picks the overload without arguments.
    t.Method("SpawnAll", static_cast<void (CubeSpawner::*)()>(&CubeSpawner::SpawnAll))
        .Method("SetActive", &CubeSpawner::SetActive);
}

void CubeSpawner::SpawnAll(engine::RandomGenerator& random) {
    const int count = static_cast<int>(_spawns.size());
    std::vector<int> left(static_cast<size_t>(count));
    std::iota(left.begin(), left.end(), 0);
    _sequence.clear();
    // Draws without repeats: with three points and picks 1, 1, 0, the list 0, 1, 2 gives the order
    // 1, 2, 0.
    while (!left.empty()) {
        const auto pick = static_cast<size_t>(random.Range(0, static_cast<int>(left.size())));
        _sequence.push_back(left[pick]);
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(pick));
    }

    const int symbols = _symbolPrefabs ? _symbolPrefabs->Count() : 0;
    const AudioGame* bank = AudioGame::Instance();
    const size_t sounds = bank ? bank->puzzleLineComplete.size() : 0;
    if (symbols < count || static_cast<int>(sounds) < count)
        engine::Log::Error("CubeSpawner '" + gameObject()->name + "': " + std::to_string(symbols) +
                           " symbols and " + std::to_string(sounds) + " sounds for " + std::to_string(count) +
                           " cubes");
    left.resize(static_cast<size_t>(std::max(symbols, 0)));
    std::iota(left.begin(), left.end(), 0);
    // Spawn reads these tables by index, so they need their full size before the first cube is
    // built; -1 stands for no symbol.
    _targets.assign(static_cast<size_t>(count), {});
    _spawnedSymbols.assign(static_cast<size_t>(count), -1);
    _clips.assign(static_cast<size_t>(count), nullptr);
    _shotCount = 0;
    _destroyed.clear();
    for (int i = 0; i < count; ++i) {
        if (!left.empty()) {
            const auto pick = static_cast<size_t>(random.Range(0, static_cast<int>(left.size())));
            _spawnedSymbols[static_cast<size_t>(i)] = left[pick];
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(pick));
        }
        if (static_cast<size_t>(i) < sounds)
            _clips[static_cast<size_t>(i)] = bank->puzzleLineComplete[static_cast<size_t>(i)].clip;
        Spawn(i);
    }
}

void CubeSpawner::Spawn(int index) {
    engine::Transform* point = _spawns[static_cast<size_t>(index)].Get();
    if (!_cubePrefab || !point) return;
    engine::GameObject* go = engine::Instantiate(*_cubePrefab, point);
    LaserTarget* cube = go ? go->GetComponent<LaserTarget>() : nullptr;
    if (!cube) return;
    const int symbol = _spawnedSymbols[static_cast<size_t>(index)];
    const GameObjectStorageData* data =
        _symbolPrefabs && symbol >= 0 ? _symbolPrefabs->GetData(symbol) : nullptr;
    engine::Transform* holder = go->transform()->childCount() > 0 ? go->transform()->GetChild(0) : nullptr;
    // A cube without a symbol, or without a child to hold one, still counts in the order.
    if (data && data->GetGameObject() && holder)
        if (engine::GameObject* mark = engine::Instantiate(*data->GetGameObject(), holder))
            mark->transform()->SetLocalScale(holder->localScale());
    cube->SetAudioClip(_clips[static_cast<size_t>(index)]);
    cube->OnDestroyed.Add(this, &CubeSpawner::OnCubeDestroyed);
    _targets[static_cast<size_t>(index)] = cube;
}

void CubeSpawner::OnCubeDestroyed(LaserTarget* cube) {
    const auto it = std::find_if(_targets.begin(), _targets.end(),
                                 [cube](const engine::Ref<LaserTarget>& t) { return t.Get() == cube; });
    if (it == _targets.end()) return;
    const int index = static_cast<int>(it - _targets.begin());
    *it = nullptr;
    // With the order 1, 2, 0, shooting 1 and then 0 fails here: cube 0 comes back first, then cube
    // 1, and the count returns to zero. The cube shot out of turn is not yet in _destroyed, so it
    // is spawned once.
    if (_shotCount >= static_cast<int>(_sequence.size()) ||
        _sequence[static_cast<size_t>(_shotCount)] != index) {
        Spawn(index);
        for (int shot : _destroyed)
            Spawn(shot);
        _shotCount = 0;
        _destroyed.clear();
        return;
    }
    ++_shotCount;
    _destroyed.push_back(index);
    if (_shotCount == static_cast<int>(_spawns.size())) OnAllTargetsDestroyed.Invoke();
}

void CubeSpawner::SetActive(bool state) {
    for (const auto& point : _spawns)
        if (engine::Transform* p = point.Get()) p->gameObject()->SetActive(state);
}

// Gives symbols in shooting order, not spawn points: the order 1, 2, 0 with symbols 5, 3, 4
// returns 3, 4, 5. A cube without a symbol gives -1.
std::vector<int> CubeSpawner::GetSequence() const {
    std::vector<int> out;
    for (int index : _sequence)
        out.push_back(_spawnedSymbols[static_cast<size_t>(index)]);
    return out;
}
