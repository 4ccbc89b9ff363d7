// The consent panel of the first start, which the start sequence waits on.
#include "game/foundation/Functions.h"
#include "game/foundation/GameSettings.h"
#include "game/ui/GameGUI.h"

void GameGUI::ShowGDPR() {
    SetActive(gdprCanvasGO, true);
    // The panel is answered with the pointer, so it shows.
    SetCursor(true, false);
}

void GameGUI::ClearGDPR() {
    if (engine::GameObject* panel = gdprCanvasGO.Get()) engine::Object::Destroy(panel);
}

void GameGUI::OnGDPROkayButton() {
    if (GameSettings* settings = GameSettings::Instance()) {
        settings->saveData.gdprAccepted = true;
        settings->SaveAll();
    }
    UIAlpha* tween = gdprTween.Get();
    if (!tween) {
        ClearGDPR();
        return;
    }
    engine::Ref<GameGUI> self(this);
    tween->Play(
        0, false, nullptr,
        [self] {
            if (self) self->ClearGDPR();
        },
        false);
}

void GameGUI::OnGDPRToSButton() {
    Functions::ShowToS();
}
