#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/NullDevice.h"
#include "engine/rendering/RenderSystem.h"
#include "engine/testing/Harness.h"
#include "engine/time/Clock.h"
#include "game/ui/GameGUI.h"
#include "tests/content/KnownGaps.h"
#include "tests/support/StoredRecord.h"
#include "tests/support/TempRecordStore.h"

// A chapter: its scene, its number and the folder of its layout tool under tools/.
struct Chapter {
    std::string scene;
    int level;
    std::string toolFolder;
};
inline const std::vector<Chapter>& Chapters() {
    static const std::vector<Chapter> chapters = {{"Tutorial", 0, "chapters"}, {"Chapter1", 1, "chapters"},
                                                  {"Chapter2", 2, "chapters"}, {"Chapter3", 3, "chapter3"},
                                                  {"Chapter4", 4, "chapter4"}, {"Chapter5", 5, "chapter5"},
                                                  {"Chapter6", 6, "chapter6"}, {"Chapter7", 7, "chapter7"}};
    return chapters;
}
inline void PrintTo(const Chapter& chapter, std::ostream* out) {
    *out << chapter.scene;
}

// The shipped content as the game runs it: the real host scene booted with a record in a temporary
// data folder, the stored chapter entered from the main menu.
class ContentTest : public ::testing::Test {
protected:
    static constexpr double FrameStep = 1.0 / 30.0;

    ~ContentTest() override {
        h.reset();
        engine::Time::SetTimeScale(1);
    }

    // A returning player whose record continues with this build entry (chapter number; 8 is past the
    // last chapter).
    void StoreReturningPlayer(int level) { StoreRecord(records_.store, ReturningPlayer(level)); }

    void BootToMenu() {
        h.reset();
        h = std::make_unique<engine::testing::Harness>(engine::testing::Harness::Options{FrameStep, true});
        h->engine().AddSystem(std::make_unique<engine::PhysicsSystem>());
        h->engine().AddSystem(std::make_unique<engine::RenderSystem>(h->engine(), device_));
        ASSERT_TRUE(h->LoadScene("MainMenu"));
        gui = GameGUI::Instance();
        ASSERT_NE(gui, nullptr);
        ASSERT_TRUE(RunUntil([&] { return gui->CurrentScreen() == ActiveScreen::menu; }, 8)) << "no menu";
    }
    // The stored level's scene loaded on top of the host scene and started; null when it never loads.
    engine::Scene* EnterStoredLevel(const std::string& scene) {
        gui->OnTapToPlayClicked();
        if (!RunUntil([&] { return Loaded(scene) && h->engine().activeScene() == Loaded(scene); }, 10))
            return nullptr;
        RunSeconds(1);
        return Loaded(scene);
    }

    bool RunUntil(const std::function<bool()>& condition, double seconds) {
        return h->RunUntil(condition, static_cast<int>(seconds / FrameStep) + 1);
    }
    void RunSeconds(double seconds) { h->RunSeconds(seconds); }
    engine::Scene* Loaded(const std::string& name) const { return h->scenes().GetSceneByName(name); }

    // Load problems and error lines so far, as findings.
    std::vector<std::string> LoadFindings() const {
        std::vector<std::string> out = h->ContentErrors();
        for (const auto& line : h->log().Lines())
            if (line.level == engine::LogLevel::Error) out.push_back("error line: " + line.text);
        return out;
    }

    // Every component of the scene, inactive objects included, in hierarchy order.
    static std::vector<engine::Component*> ComponentsOf(const engine::Scene* scene) {
        std::vector<engine::Component*> out;
        for (engine::GameObject* root : scene->GetRootGameObjects())
            for (engine::Component* c : root->GetComponentsInChildren<engine::Component>(true))
                if (!dynamic_cast<engine::Transform*>(c)) out.push_back(c);
        return out;
    }
    static std::string PathOf(const engine::GameObject* go) {
        std::string path = go->name;
        for (engine::Transform* t = go->transform()->parent(); t; t = t->parent())
            path = t->gameObject()->name + "/" + path;
        return path;
    }
    static std::string NameOf(const engine::Component* c) {
        return PathOf(c->gameObject()) + " " + c->GetTypeInfo()->name;
    }

    std::unique_ptr<engine::testing::Harness> h;
    GameGUI* gui = nullptr;

private:
    TempRecordStore records_;
    engine::NullDevice device_;
};
