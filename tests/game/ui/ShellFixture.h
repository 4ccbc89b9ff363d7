#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/Assets.h"
#include "engine/input/InputState.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/NullDevice.h"
#include "engine/rendering/RenderSystem.h"
#include "engine/testing/Harness.h"
#include "engine/time/Clock.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/foundation/GameSettings.h"
#include "game/input/FirstPersonController.h"
#include "game/input/InputManager.h"
#include "game/input/PlayerController.h"
#include "game/levels/StoryManager.h"
#include "game/ui/GameGUI.h"
#include "tests/support/StoredRecord.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TempRecordStore.h"

// The game as it starts, from the real host scene, over a content folder whose build list holds the
// tutorial and chapter 1 as small fixture scenes, the game's credits scene, and the other chapters
// without a file, as before they are made.
class ShellTest : public ::testing::Test {
protected:
    ShellTest() : realRoot_(engine::Assets::Root()) {
        namespace fs = std::filesystem;
        const fs::path root = content_.Path();
        for (const auto& entry : fs::directory_iterator(realRoot_)) {
            const std::string name = entry.path().filename().string();
            if (name != "scenes" && name != "build.json")
                fs::create_directory_symlink(entry.path(), root / name);
        }
        fs::create_directory(root / "scenes");
        for (const char* scene : {"MainMenu.json", "Credits.json"})
            fs::create_symlink(fs::path(realRoot_) / "scenes" / scene, root / "scenes" / scene);
        // From the source tree: a cached build may name this file relative to another folder.
        const fs::path fixtures = fs::path(TARNEL_DEFAULT_ASSETS).parent_path() / "tests/game/ui/fixtures";
        for (const char* scene : {"Tutorial.json", "Chapter1.json"})
            fs::copy_file(fixtures / scene, root / "scenes" / scene);
        std::ofstream(root / "build.json") << R"({"scenes": [
            {"name": "MainMenu", "path": "scenes/MainMenu.json"}, {"name": "Credits", "path": "scenes/Credits.json"},
            {"name": "Tutorial", "path": "scenes/Tutorial.json"}, {"name": "Chapter1", "path": "scenes/Chapter1.json"},
            {"name": "Chapter2", "path": "scenes/Chapter2.json"}, {"name": "Chapter3", "path": "scenes/Chapter3.json"},
            {"name": "Chapter4", "path": "scenes/Chapter4.json"}, {"name": "Chapter5", "path": "scenes/Chapter5.json"},
            {"name": "Chapter6", "path": "scenes/Chapter6.json"}, {"name": "Chapter7", "path": "scenes/Chapter7.json"},
            {"name": "FutureLevels", "path": "scenes/FutureLevels.json"}]})";
        engine::Assets::SetRoot(root.string());
        engine::Assets::ClearCache();
    }
    ~ShellTest() override {
        h.reset();
        engine::Assets::SetRoot(realRoot_);
        engine::Assets::ClearCache();
        engine::Time::SetTimeScale(1);
    }

    // A record as a later start finds it: consent given, not the first start, the coach's steps as a
    // new record has them.
    static SaveData ReturningPlayer(int currentLevel) {
        SaveData data = ::ReturningPlayer(currentLevel);
        data.tutorialStep = GameSettings::NewSaveData().tutorialStep;
        return data;
    }
    void StoreRecord(const SaveData& data) { ::StoreRecord(records_.store, data); }
    SaveData StoredRecord() { return ReadStoredRecord(records_.store).value_or(SaveData{}); }

    // Boots the host scene at 20 frames a second.
    void Boot() {
        h = std::make_unique<engine::testing::Harness>(engine::testing::Harness::Options{0.05, true});
        h->engine().AddSystem(std::make_unique<engine::PhysicsSystem>());
        h->engine().AddSystem(std::make_unique<engine::RenderSystem>(h->engine(), device_));
        ASSERT_TRUE(h->LoadScene("MainMenu"));
        ASSERT_TRUE(h->ContentErrors().empty()) << h->ContentErrors().front();
        gui = GameGUI::Instance();
        settings = GameSettings::Instance();
        story = StoryManager::Instance();
        ASSERT_TRUE(gui && settings && story);
    }
    void BootIntoMenu(int currentLevel = 0) {
        StoreRecord(ReturningPlayer(currentLevel));
        Boot();
        ASSERT_TRUE(RunUntil([&] { return gui->CurrentScreen() == ActiveScreen::menu && !Covered(); }, 5));
    }

    bool RunUntil(const std::function<bool()>& condition, double seconds) {
        return h->RunUntil(condition, static_cast<int>(seconds / h->frameStep()) + 1);
    }
    engine::Scene* Loaded(const std::string& name) const { return h->scenes().GetSceneByName(name); }
    // Whether the scene loaded under this name is another than the one of this handle: a scene loaded
    // again may sit where the one before it did, so its address tells nothing.
    bool Reloaded(const std::string& name, int handle) const {
        const engine::Scene* scene = Loaded(name);
        return scene && scene->handle() != handle;
    }
    engine::Scene* ActiveScene() const { return h->engine().activeScene(); }
    bool Covered() const { return gui->fade && gui->fade->gameObject()->activeSelf(); }
    bool LoadingShown() const { return gui->loadingGO && gui->loadingGO->activeSelf(); }
    bool MenuShown() const { return gui->_menuCanvas && gui->_menuCanvas->gameObject()->activeInHierarchy(); }
    // The chapter is in play: its scene active with the player bound to it, the shell in the game
    // screen, the overlays gone.
    bool InChapter(const std::string& name) const {
        engine::Scene* scene = Loaded(name);
        FirstPersonController* player = PlayerController::Instance()->controller.Get();
        return scene && ActiveScene() == scene && player && player->gameObject()->scene() == scene &&
               gui->CurrentScreen() == ActiveScreen::game && gui->IsLevelLoaded() && !Covered() &&
               !LoadingShown();
    }
    // Tap to play, through the cover and loading overlay, into the chapter.
    void EnterChapterFromMenu(const std::string& name) {
        gui->OnTapToPlayClicked();
        ASSERT_TRUE(RunUntil([&] { return InChapter(name); }, 6)) << name << " is not in play";
    }

    engine::KeyValueStore& store() { return records_.store; }

    // The middle of a UI element on screen (pixels, origin lower left), on an overlay canvas.
    static engine::Vector2 ScreenCentre(engine::GameObject* element) {
        auto* rect = element ? dynamic_cast<engine::RectTransform*>(element->transform()) : nullptr;
        if (!rect) return {-1, -1};
        // As the next frame will have it: a panel shown this frame is not laid out yet.
        engine::Canvas::ForceUpdateCanvases();
        rect->PlaceChain();
        const auto corners = rect->GetWorldCorners();
        return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    }
    // What a pointer at this screen point lands on first.
    static engine::GameObject* HitAt(engine::Vector2 point) {
        engine::EventSystem* events = engine::EventSystem::current();
        if (!events) return nullptr;
        auto hits = events->RaycastAll(point);
        return hits.empty() ? nullptr : hits.front().gameObject;
    }
    // The mouse moves to the point, then the left button goes down and up there.
    void ClickAt(engine::Vector2 point) {
        h->Inject([point](engine::InputState& s) { s.InjectMouseMove(point); });
        h->RunFrames(1);
        h->Inject([](engine::InputState& s) { s.InjectMouseButton(0, true); });
        h->RunFrames(1);
        h->Inject([](engine::InputState& s) { s.InjectMouseButton(0, false); });
        h->RunFrames(1);
    }
    void ClickOn(engine::GameObject* element) {
        ASSERT_NE(element, nullptr);
        ClickAt(ScreenCentre(element));
    }
    // A pad button pressed for a frame and let go.
    void PadPress(engine::GamepadButton b) {
        h->Inject([b](engine::InputState& s) { s.InjectGamepadButton(0, b, true); });
        h->RunFrames(1);
        h->Inject([b](engine::InputState& s) { s.InjectGamepadButton(0, b, false); });
        h->RunFrames(1);
    }
    // Plugs a pad in; its first press hands play to it and is no command.
    void TakePad() {
        h->Inject([](engine::InputState& s) { s.InjectGamepadAdded(0, "Pad"); });
        PadPress(engine::GamepadButton::North);
        ASSERT_EQ(InputManager::Instance()->CurrentInput(), InputTypes::Gamepad);
        h->RunFrames(2);
    }
    static engine::GameObject* Selected() {
        engine::EventSystem* events = engine::EventSystem::current();
        return events ? events->currentSelectedGameObject() : nullptr;
    }
    static std::string NameOf(engine::GameObject* go) { return go ? go->name : "nothing"; }
    // Steps the pad's selection with the d-pad until the control is selected.
    void SelectByPad(engine::GameObject* control, engine::GamepadButton direction) {
        ASSERT_NE(control, nullptr);
        for (int i = 0; i < 8 && Selected() != control; ++i)
            PadPress(direction);
        ASSERT_EQ(Selected(), control) << "selected: " << NameOf(Selected());
    }
    // The button of that name, shown or not.
    engine::GameObject* Control(const std::string& name) {
        for (engine::Button* b : h->engine().FindObjectsOfType<engine::Button>(true))
            if (b->gameObject()->name == name) return b->gameObject();
        ADD_FAILURE() << "no control " << name;
        return nullptr;
    }

    engine::NullDevice device_{1280, 720};
    std::unique_ptr<engine::testing::Harness> h;
    GameGUI* gui = nullptr;
    GameSettings* settings = nullptr;
    StoryManager* story = nullptr;

private:
    std::string realRoot_;
    TempFolder content_;
    TempRecordStore records_;
};
