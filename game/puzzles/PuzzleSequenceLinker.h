#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

class PuzzleSequence;
class SequenceHints;

// Holds one press order and the stations that share it: judges every landed press, sends every
// station's stones back up on a wrong one, and completes the station in view when the order is full.
class PuzzleSequenceLinker : public engine::Behaviour {
    TARNEL_OBJECT(PuzzleSequenceLinker)
public:
    std::vector<int> _sequence;
    std::vector<engine::Ref<PuzzleSequence>> _linkedPuzzles;
    bool _randomSequence = false;
    engine::Ref<SequenceHints> _sequenceHints;
    engine::Action OnCompleted;
    std::vector<int> _activeSequence;

    void Awake() override;

    void OnSequenceButtonPressed(int buttonID);
    void Reset();
    void SetCompleted();
};
