// The credits scene's ways back to the main menu: its own timer and its delayed menu button.
#include <gtest/gtest.h>

#include "engine/testing/Harness.h"
#include "game/foundation/GoToMenuDelayed.h"
#include "game/foundation/LoadMenu.h"
#include "game/foundation/RecordStorage.h"
#include "game/ui/GameGUI.h"
#include "tests/support/TempFolder.h"

namespace {

// The constructor body runs once both members are built, so the temporary folder exists before the
// record storage is opened on it.
class MenuReturnTest : public ::testing::Test {
protected:
    MenuReturnTest() { RecordStorage::Open(data.Path()); }
    // This body runs before the members are destroyed, so the storage is let go while the harness
    // and the folder still exist.
    ~MenuReturnTest() override { RecordStorage::Use(nullptr); }

    // A shell with none of its screens set: going to the menu passes through the game screen.
    GameGUI* Shell() {
        h.LoadSceneJson(R"({"objects": [{"id": "gui", "name": "GUI", "components": [{"type": "GameGUI"}]}]})",
                        "MainMenu", engine::LoadSceneMode::Single);
        h.RunSeconds(0.5);
        return GameGUI::Instance();
    }

    TempFolder data;
    engine::testing::Harness h{engine::testing::Harness::Options{0.05, true}};
};

TEST_F(MenuReturnTest, TheMenuButtonIsUsableOnlyAfterFourSecondsAndThenLeavesForTheMenu) {
    GameGUI* gui = Shell();
    ASSERT_NE(gui, nullptr);
    h.LoadSceneJson(R"({"objects": [
        {"id": "fade", "name": "Fade", "active": false, "components": [{"type": "UIAlpha", "_duration": 1}]},
        {"id": "button", "name": "MenuButton", "components": [{"type": "Button", "interactable": false}]},
        {"id": "credits", "name": "Credits", "components": [{"type": "GoToMenuDelayed",
          "_menuButton": {"ref": "button/Button"}, "_fade": {"ref": "fade/UIAlpha"}}]}]})",
                    "Credits");
    ASSERT_TRUE(h.ContentErrors().empty()) << h.ContentErrors().front();
    auto* button = engine::GameObject::Find("MenuButton")->GetComponent<engine::Button>();
    // The scene text sets no delay, so the component's own default applies. The two runs bracket
    // it: 3.9 seconds is still too early, and 4.1 seconds in total is late enough.
    h.RunSeconds(3.9);
    EXPECT_FALSE(button->interactable);
    h.RunSeconds(0.2);
    EXPECT_TRUE(button->interactable);

    // No time runs between this call and the next three checks, so the button lock, the fade and
    // the screen change must happen inside the call itself.
    engine::GameObject::Find("Credits")->GetComponent<GoToMenuDelayed>()->GoToMenu();
    EXPECT_FALSE(button->interactable);
    EXPECT_TRUE(engine::GameObject::Find("Fade")->activeSelf()) << "the fade plays";
    EXPECT_EQ(gui->CurrentScreen(), ActiveScreen::game) << "the shell is leaving";
    EXPECT_TRUE(h.RunUntil([&] { return gui->CurrentScreen() == ActiveScreen::menu; }, 60));
}

TEST_F(MenuReturnTest, TheTimerGoesBackOnceThroughTheShellOrElseLoadsTheMenuAlone) {
    GameGUI* gui = Shell();
    // No load mode is given here, and the shell survives the load: gui is still read below. The
    // second half of the test passes Single to get rid of it.
    h.LoadSceneJson(
        R"({"objects": [{"id": "t", "name": "Timer", "components": [{"type": "LoadMenu", "_delay": 1}]}]})",
        "Credits");
    auto* timer = engine::GameObject::Find("Timer")->GetComponent<LoadMenu>();
    // With a delay of 1, the screen must be unchanged at 0.9 seconds and changed at 1.1.
    h.RunSeconds(0.9);
    EXPECT_EQ(gui->CurrentScreen(), ActiveScreen::credits);
    h.RunSeconds(0.2);
    EXPECT_EQ(gui->CurrentScreen(), ActiveScreen::game);
    EXPECT_FALSE(timer->enabled()) << "once";

    // Without a shell the menu scene is loaded as the only scene.
    h.LoadSceneJson(
        R"({"objects": [{"id": "t", "name": "Timer", "components": [{"type": "LoadMenu", "_delay": 1}]}]})",
        "Credits", engine::LoadSceneMode::Single);
    // The rest of the test is only meaningful if the Single load really removed the shell, so it
    // stops here otherwise.
    ASSERT_FALSE(GameGUI::IsCreated());
    h.RunSeconds(1.2);
    // The timer has passed its delay of 1 by now. One remaining scene means the credits were
    // replaced, not covered.
    ASSERT_EQ(h.scenes().sceneCount(), 1);
    EXPECT_EQ(h.scenes().GetSceneAt(0)->name(), "MainMenu");
    EXPECT_NE(GameGUI::Instance(), nullptr) << "the real host scene, with its shell";
}

} // namespace
