#pragma once
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/rendering/ParticleSystem.h"
#include "engine/time/Routine.h"
#include "game/effects/MeshColorLerp.h"
#include "game/effects/SoundSource.h"
#include "game/foundation/GameObjectStorage.h"

// Shows a sequence of symbol models one after another, in a loop, with light and sound cues: the hint
// for the order in which floating cubes are to be shot.
class CubeSymbolHints : public engine::Behaviour {
    TARNEL_OBJECT(CubeSymbolHints)
public:
    static constexpr float SymbolSeconds = 1.25f;
    static constexpr float PauseSeconds = 2.0f;

    std::shared_ptr<GameObjectStorage> _symbolPrefabs;
    engine::Ref<engine::Transform> _symbolParent;
    engine::Ref<SoundSource> _myAudio;
    engine::Ref<engine::ParticleSystem> _particles;
    engine::Ref<MeshColorLerp> _keyEffect;
    std::vector<engine::Ref<engine::GameObject>> _spawnedSymbols;

    // Copies the template of each symbol id, in order, under the symbol parent, hidden.
    void SetHintSequence(const std::vector<int>& sequence);
    void PlayHint(float delay);
    void Stop();
    bool IsPlaying() const { return _hintRoutine.IsRunning(); }

private:
    engine::Routine IE_PlayHint(float delay);
    void PlayOnOwnSource(const AudioItem& item);

    engine::Coroutine _hintRoutine;
};
