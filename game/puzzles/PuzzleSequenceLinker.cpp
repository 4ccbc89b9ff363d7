/*
 * Judges one press order shared by several stations. Awake settles the order, and from then on
 * each reported id is appended to _activeSequence and the whole list is compared with _sequence.
 * The verdict decides whether the stations are reset, completed or left to collect more presses.
 */
#include "game/puzzles/PuzzleSequenceLinker.h"

#include "engine/math/Random.h"
#include "game/puzzles/PuzzleSequence.h"
#include "game/puzzles/SequenceHints.h"
#include "game/puzzles/SequenceOrder.h"

TARNEL_REGISTER(PuzzleSequenceLinker, Behaviour) {
    t.Field("_sequence", &PuzzleSequenceLinker::_sequence)
        .Field("_linkedPuzzles", &PuzzleSequenceLinker::_linkedPuzzles)
        .Field("_randomSequence", &PuzzleSequenceLinker::_randomSequence)
        .Field("_sequenceHints", &PuzzleSequenceLinker::_sequenceHints);
    t.Method("Reset", &PuzzleSequenceLinker::Reset)
        .Method("SetCompleted", &PuzzleSequenceLinker::SetCompleted);
}

void PuzzleSequenceLinker::Awake() {
    // Shuffled before the hints are set, so that they receive the same order the presses are
    // judged by.
    if (_randomSequence) SequenceOrder::Shuffle(_sequence, engine::Random::Shared());
    if (SequenceHints* hints = _sequenceHints.Get()) hints->SetSequenceHints(_sequence);
}

void PuzzleSequenceLinker::OnSequenceButtonPressed(int buttonID) {
    _activeSequence.push_back(buttonID);
    switch (SequenceOrder::Judge(_sequence, _activeSequence)) {
    case SequenceOrder::Verdict::Wrong:
        // The wrong id is cleared with the rest, so it does not count as the first press of the
        // next attempt.
        Reset();
        break;
    case SequenceOrder::Verdict::Complete:
        // Stations out of view are passed over here, and OnCompleted is fired once for the whole
        // order.
        for (const auto& ref : _linkedPuzzles)
            if (PuzzleSequence* station = ref.Get(); station && station->IsActive()) station->Complete();
        OnCompleted.Invoke();
        break;
    case SequenceOrder::Verdict::Collecting:
        break;
    }
}

void PuzzleSequenceLinker::Reset() {
    _activeSequence.clear();
    for (const auto& ref : _linkedPuzzles)
        if (PuzzleSequence* station = ref.Get()) station->Reset();
}

// Restores every station as solved without firing OnCompleted.
void PuzzleSequenceLinker::SetCompleted() {
    for (const auto& ref : _linkedPuzzles)
        if (PuzzleSequence* station = ref.Get()) station->SetCompleted();
}
