/*
 * Steps a display through its allowed symbols, one per accepted press of the stone. Activate picks
 * the starting symbol, and StoneButtonPressed asks the button whether the press counts before it
 * moves on. The current index is the shared state: the display is redrawn from it after each
 * change, and correctness is read from it by comparison with the target. The correct symbol and
 * the allowed ids therefore have to be set before Activate, which draws against both.
 */
#include "game/puzzles/PuzzleSymbol.h"

#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "game/effects/AudioGame.h"
#include "game/effects/AudioManager.h"
#include "game/puzzles/SymbolCycle.h"
#include "game/ui/GamepadUIController.h"

TARNEL_REGISTER(PuzzleSymbol, PuzzleBase) {
    t.Field("_symbolsParentEffect", &PuzzleSymbol::_symbolsParentEffect)
        .Field("_symbols", &PuzzleSymbol::_symbols)
        .Field("_correctSymbolID", &PuzzleSymbol::_correctSymbolID)
        .Field("normalColor", &PuzzleSymbol::normalColor)
        .Field("pressedColor", &PuzzleSymbol::pressedColor)
        .Field("emmisiveColor", &PuzzleSymbol::emmisiveColor)
        .Field("pressedEmmisiveColor", &PuzzleSymbol::pressedEmmisiveColor)
        .Field("_button", &PuzzleSymbol::_button)
        .Field("_currentSymbolIndex", &PuzzleSymbol::_currentSymbolIndex)
        .Field("_availableSymbolIDs", &PuzzleSymbol::_availableSymbolIDs);
    t.Method("StoneButtonPressed", &PuzzleSymbol::StoneButtonPressed)
        .Method("Activate", &PuzzleSymbol::Activate)
        .Method("SetCompleted", &PuzzleSymbol::SetCompleted);
}

void PuzzleSymbol::Awake() {
    PuzzleBase::Awake();
    _button.Init(0, this, normalColor, pressedColor, emmisiveColor, pressedEmmisiveColor, true, true);
    // No entry has index -1, so the whole display stays dark until a symbol is chosen.
    ShowOnly(-1);
}

void PuzzleSymbol::Update() {
    PuzzleBase::Update();
    if (isActive) _button.Update();
}

// Sets every entry on each call, so no earlier symbol can stay lit; an index outside the list
// hides them all, and empty references are skipped.
void PuzzleSymbol::ShowOnly(int index) {
    for (size_t i = 0; i < _symbols.size(); ++i)
        if (engine::Transform* s = _symbols[i].Get())
            s->gameObject()->SetActive(static_cast<int>(i) == index);
}

void PuzzleSymbol::Pop(float delay) {
    if (UIScale* pop = _symbolsParentEffect.Get()) pop->Play(delay, true, {}, {}, false);
}

void PuzzleSymbol::Activate(float delay) {
    const int count = static_cast<int>(_symbols.size());
    if (auto wrong =
            SymbolCycle::DrawWrong(count, _correctSymbolID, _availableSymbolIDs, engine::Random::Shared())) {
        _currentSymbolIndex = *wrong;
    } else {
        // Nothing but the correct symbol may be shown: start on the first allowed one.
        engine::Log::Warning("PuzzleSymbol '" + gameObject()->name + "': no wrong symbol to start on");
        // The last index is passed as the current one so that the step wraps round to the start of
        // the list: with 4 symbols it steps on from 3. If this finds nothing either, the index
        // keeps its earlier value.
        if (auto first = SymbolCycle::Next(count - 1, count, _availableSymbolIDs))
            _currentSymbolIndex = *first;
    }
    ShowOnly(_currentSymbolIndex);
    Pop(delay);
    SetInactiveState(false, false, 0);
}

void PuzzleSymbol::StoneButtonPressed(bool force) {
    if (!force && !isActive) return;
    // Asked before the force check, so a forced press still reaches the button; force only
    // overrides a refusal.
    const bool moved = _button.OnButtonPressed();
    if (!force && !moved) return;
    if (AudioManager* audio = AudioManager::Instance())
        if (AudioGame* bank = AudioGame::Instance()) audio->PlayEffect(bank->iceExplosion);
    const auto next =
        SymbolCycle::Next(_currentSymbolIndex, static_cast<int>(_symbols.size()), _availableSymbolIDs);
    // By now the button has taken the press and the sound has been requested; only the symbol
    // stays as it was.
    if (!next) {
        engine::Log::Warning("PuzzleSymbol '" + gameObject()->name +
                             "': none of the allowed ids is a symbol");
        return;
    }
    _currentSymbolIndex = *next;
    ShowOnly(_currentSymbolIndex);
    Pop(0);
}

void PuzzleSymbol::SetCurrentSymbol(int index) {
    // Stored without a range check: an index outside the list is kept and leaves the display dark.
    _currentSymbolIndex = index;
    ShowOnly(index);
}

void PuzzleSymbol::SetCompleted() {
    // The index follows what is shown, so a restored puzzle also reads as correct.
    _currentSymbolIndex = _correctSymbolID;
    ShowOnly(_correctSymbolID);
    // The cross and cancel handlers below test this flag and ignore input once it is set.
    isCompleted = true;
}

void PuzzleSymbol::HandleInputChanged(InputTypes input) {
    PuzzleBase::HandleInputChanged(input);
    if (GamepadUIController* pad = GamepadUIController::Instance()) {
        pad->SetActive(input == InputTypes::Gamepad && !isCompleted, false);
        pad->SetSelection(nullptr, engine::Vector2(0, 0));
    }
}

void PuzzleSymbol::HandleCrossPressed() {
    if (!isCompleted) StoneButtonPressed(false);
}

void PuzzleSymbol::HandleCancelPressed() {
    if (!isCompleted) OnExitClicked();
}
