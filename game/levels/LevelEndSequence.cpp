/*
 * Steps a chapter's close from accumulated frame time, setting each step's flag before its
 * callback runs, so that neither step can run twice.
 */
#include "game/levels/LevelEndSequence.h"

#include "game/ui/GameGUI.h"

void LevelEndSequence::Update(float deltaTime) {
    if (!_ended) return;
    timer += deltaTime;
    if (!levelFinished && timer > finishAfter) {
        levelFinished = true;
        if (finishStep) finishStep();
    }
    if (levelFinished && !handedOff && timer > handOffAfter) {
        handedOff = true;
        if (handOff) handOff();
    }
}

void LevelEndSequence::HandToShell() {
    if (GameGUI* gui = GameGUI::Instance()) gui->EndLevel();
}
