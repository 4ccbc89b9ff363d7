/*
 * Rebuilds the line of key prompts late in each frame and switches the label off when there is
 * nothing to say. A puzzle in view wins over the cannon's sight, which wins over a hint on offer,
 * so prompts of different situations never mix.
 */
#include "game/ui/KeyPrompts.h"

#include "engine/ui/Localization.h"
#include "game/input/InputManager.h"
#include "game/puzzles/PuzzleBase.h"
#include "game/ui/GameGUI.h"
#include "game/ui/HintButton.h"
#include "game/world/LaserCannon.h"

TARNEL_REGISTER(KeyPrompts, engine::Behaviour) {
    t.Field("_text", &KeyPrompts::_text);
}

std::string KeyPrompts::Current() {
    InputManager* input = InputManager::Instance();
    GameGUI* gui = GameGUI::Instance();
    // Another input device, a missing GUI or a pause gives an empty string, which also hides the
    // label.
    if (!input || input->CurrentInput() != InputTypes::KeyboardAndMouse || !gui || gui->IsPaused()) return "";
    std::vector<std::string> terms;
    if (PuzzleBase* puzzle = PuzzleBase::InView()) {
        if (puzzle->isShowingHelpDesk && puzzle->helpButtonGO && puzzle->helpButtonGO->activeInHierarchy())
            terms.push_back("prompts/help");
        if (puzzle->isAbleToExit) terms.push_back("prompts/leave");
    } else if (LaserCannon* cannon = LaserCannon::InSight()) {
        terms.push_back("prompts/fire");
        if (cannon->_isAbleToExit) terms.push_back("prompts/leave");
    } else if (HintButton* hint = HintButton::Instance(); hint && hint->IsOffered()) {
        terms.push_back("prompts/hint");
    }
    std::string out;
    // The separator goes in only once out holds text, so a single term gets no gap before it.
    for (const std::string& term : terms)
        out += (out.empty() ? "" : Separator) + engine::LocalizationManager::GetTranslation(term);
    return out;
}

void KeyPrompts::LateUpdate() {
    engine::Text* text = _text.Get();
    if (!text) return;
    text->text = Current();
    text->SetEnabled(!text->text.empty());
}
