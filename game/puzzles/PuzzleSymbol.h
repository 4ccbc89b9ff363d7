#pragma once
#include <vector>

#include "engine/math/Color.h"
#include "game/puzzles/PuzzleBase.h"
#include "game/puzzles/StoneButton.h"
#include "game/ui/UIScale.h"

// One springing stone beside a small display of symbols: each press shows the next allowed symbol.
// The puzzle does not judge itself; the chapter script sets the correct symbol, reads IsCorrect when
// the player leaves and marks it solved.
class PuzzleSymbol : public PuzzleBase {
    TARNEL_OBJECT(PuzzleSymbol)
public:
    engine::Ref<UIScale> _symbolsParentEffect;
    std::vector<engine::Ref<engine::Transform>> _symbols;
    int _correctSymbolID = 0;
    engine::Color normalColor = engine::Color::White();
    engine::Color pressedColor = engine::Color::White();
    engine::Color emmisiveColor{0.3764706f, 0.3764706f, 0.3764706f, 1};
    engine::Color pressedEmmisiveColor = engine::Color::White();
    StoneButton _button;
    int _currentSymbolIndex = 0;
    // Empty allows every symbol.
    std::vector<int> _availableSymbolIDs;

    PuzzleSymbol() { puzzleType = PuzzleType::symbol; }

    void Awake() override;
    void Update() override;

    // Usable from here on, showing a drawn symbol that is not the correct one.
    void Activate(float delay);
    // A press of the stone; forced, it advances the symbol whether or not the stone may move.
    void StoneButtonPressed(bool force);
    void SetCurrentSymbol(int index);
    void SetCompleted();
    bool IsCorrect() const { return _currentSymbolIndex == _correctSymbolID; }
    void SetAvaliableSymbols(const std::vector<int>& ids) { _availableSymbolIDs = ids; }
    void SetCorrectSymbol(int index) { _correctSymbolID = index; }
    int CurrentSymbolIndex() const { return _currentSymbolIndex; }

    void HandleInputChanged(InputTypes input) override;
    void HandleCrossPressed() override;
    void HandleCancelPressed() override;

private:
    void ShowOnly(int index);
    void Pop(float delay);
};
