/*
 * Starts the UIScale components under the object in a chain, each Stagger seconds after the one
 * before.
 */
#include "game/puzzles/PuzzleButtonsHelper.h"

#include "engine/core/GameObject.h"
#include "game/ui/UIScale.h"

TARNEL_REGISTER(PuzzleButtonsHelper, engine::Behaviour) {
    t.Field("buttons", &PuzzleButtonsHelper::buttons).Field("code", &PuzzleButtonsHelper::code);
    t.Method("ShowHint", &PuzzleButtonsHelper::ShowHint);
}

void PuzzleButtonsHelper::ShowHint(float delay) {
    float at = delay;
    for (UIScale* scale : gameObject()->GetComponentsInChildren<UIScale>(false)) {
        // With delay 1 the parts get 1, 1.1, 1.2 and so on.
        scale->Play(at, true, {}, {}, false);
        at += Stagger;
    }
}
