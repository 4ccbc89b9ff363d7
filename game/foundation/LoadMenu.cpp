/*
 * Counts frame time up to _delay, then opens the menu through GameGUI if one exists, else by
 * loading the MainMenu scene, and disables itself.
 */
#include "game/foundation/LoadMenu.h"

#include "engine/scene/SceneManager.h"
#include "engine/time/Clock.h"
#include "game/ui/GameGUI.h"

TARNEL_REGISTER(LoadMenu, Behaviour) {
    t.Field("_delay", &LoadMenu::_delay);
}

void LoadMenu::Update() {
    _timer += engine::Time::DeltaTime();
    if (_timer < _delay) return;
    if (GameGUI::IsCreated())
        GameGUI::Instance()->GoToMenu();
    else
        engine::SceneManager::Current().LoadScene("MainMenu", engine::LoadSceneMode::Single);
    SetEnabled(false);
}
