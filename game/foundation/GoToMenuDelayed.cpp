/*
 * Counts frame time until the menu button may be pressed, then hands the press to the game's GUI.
 */
#include "game/foundation/GoToMenuDelayed.h"

#include "engine/time/Clock.h"
#include "game/ui/GameGUI.h"

TARNEL_REGISTER(GoToMenuDelayed, Behaviour) {
    t.Field("_menuButton", &GoToMenuDelayed::_menuButton).Field("_fade", &GoToMenuDelayed::_fade);
    t.Method("GoToMenu", &GoToMenuDelayed::GoToMenu);
}

void GoToMenuDelayed::Update() {
    // Returning once the time is up keeps Update from enabling the button again after GoToMenu has
    // disabled it.
    if (_timer >= ButtonDelay) return;
    _timer += engine::Time::DeltaTime();
    if (_timer < ButtonDelay) return;
    _timer = ButtonDelay;
    if (engine::Button* button = _menuButton.Get()) button->interactable = true;
}

void GoToMenuDelayed::GoToMenu() {
    if (engine::Button* button = _menuButton.Get()) button->interactable = false;
    if (UIAlpha* fade = _fade.Get()) fade->Play(0, true, nullptr, nullptr, false);
    if (GameGUI* gui = GameGUI::Instance()) gui->GoToMenu();
}
