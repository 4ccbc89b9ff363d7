/*
 * Makes hidden copies of symbol models and shows them one at a time in an endless coroutine, with
 * sounds, particles and a colour change. SetHintSequence fills the list of copies that the loop
 * walks, so it has to run before any symbol can appear. PlayHint starts or restarts the loop. Stop
 * ends it and then restores the visible state itself, because a stopped coroutine does not reach
 * its own hiding code.
 */
#include "game/puzzles/CubeSymbolHints.h"

#include "engine/core/Log.h"
#include "engine/scene/Instantiate.h"
#include "game/effects/AudioGame.h"
#include "game/effects/AudioManager.h"

TARNEL_REGISTER(CubeSymbolHints, Behaviour) {
    t.Field("_symbolPrefabs", &CubeSymbolHints::_symbolPrefabs)
        .Field("_symbolParent", &CubeSymbolHints::_symbolParent)
        .Field("_myAudio", &CubeSymbolHints::_myAudio)
        .Field("_particles", &CubeSymbolHints::_particles)
        .Field("_keyEffect", &CubeSymbolHints::_keyEffect);
    t.Method("PlayHint", &CubeSymbolHints::PlayHint).Method("Stop", &CubeSymbolHints::Stop);
}

void CubeSymbolHints::SetHintSequence(const std::vector<int>& sequence) {
    for (int id : sequence) {
        const GameObjectStorageData* entry = _symbolPrefabs ? _symbolPrefabs->GetData(id) : nullptr;
        // A missing storage, an unknown id and an entry without an object are all handled alike: a
        // warning, and the sequence goes on without that symbol.
        if (!entry || !entry->GetGameObject()) {
            engine::Log::Warning("CubeSymbolHints '" + gameObject()->name + "': no symbol template for id " +
                                 std::to_string(id));
            continue;
        }
        engine::GameObject* copy = engine::Instantiate(*entry->GetGameObject(), _symbolParent.Get());
        if (!copy) continue;
        copy->SetActive(false);
        // Copies are appended, so a second call extends the sequence. An id that occurs twice gets
        // two copies, which keeps the list in showing order.
        _spawnedSymbols.emplace_back(copy);
    }
}

void CubeSymbolHints::PlayHint(float delay) {
    // One loop at a time: a second call restarts it rather than leaving one that Stop cannot reach.
    StopCoroutine(_hintRoutine);
    _hintRoutine = StartCoroutine(IE_PlayHint(delay));
}

void CubeSymbolHints::Stop() {
    StopCoroutine(_hintRoutine);
    // The loop may have been stopped at any symbol, so all of them are hidden.
    for (const auto& symbol : _spawnedSymbols)
        if (engine::GameObject* go = symbol.Get()) go->SetActive(false);
    if (_keyEffect) _keyEffect->ResetToStart();
}

void CubeSymbolHints::PlayOnOwnSource(const AudioItem& item) {
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlayEffect(item, false, 1, true, _myAudio.Get());
}

engine::Routine CubeSymbolHints::IE_PlayHint(float delay) {
    if (delay > 0) co_await engine::WaitForSeconds(delay);
    // There is no exit inside; the loop runs until its coroutine is stopped. Three symbols take 3
    // * 1.25 + 2 = 5.75 seconds a round.
    while (true) {
        if (AudioGame* bank = AudioGame::Instance()) PlayOnOwnSource(bank->lightIgnite);
        if (engine::ParticleSystem* p = _particles.Get()) {
            p->Stop();
            p->Play();
        }
        if (_keyEffect) _keyEffect->LerpColor(true, 0, false, true);
        // Empty at the start of each round, so the first symbol has no predecessor to hide.
        engine::Ref<engine::GameObject> previous;
        for (size_t i = 0; i < _spawnedSymbols.size(); ++i) {
            if (engine::GameObject* go = previous.Get()) go->SetActive(false);
            previous = _spawnedSymbols[i];
            if (engine::GameObject* go = previous.Get()) go->SetActive(true);
            if (AudioGame* bank = AudioGame::Instance()) PlayOnOwnSource(bank->buzz);
            co_await engine::WaitForSeconds(SymbolSeconds);
        }
        if (_keyEffect) _keyEffect->LerpColor(false, 0, false, true);
        // The inner loop hides only predecessors, so the last symbol is left for this line.
        if (engine::GameObject* go = previous.Get()) go->SetActive(false);
        // Also the only wait in a round without symbols; without it an empty list would loop
        // forever within one frame.
        co_await engine::WaitForSeconds(PauseSeconds);
    }
}
