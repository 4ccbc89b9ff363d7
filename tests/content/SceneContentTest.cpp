// Every scene of the build as the game reaches it: it loads and runs with no error line, every
// reference its objects read in play is set, the pictures its player reads are glyphs, not boxes, no
// two materials are drawn on the same faces, what fades away is drawn see-through and a panel that
// falls away leaves nothing hanging.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/Assets.h"
#include "engine/rendering/Renderer.h"
#include "engine/scene/BuildList.h"
#include "engine/scene/ContentLoader.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/levels/Level0.h"
#include "game/levels/Level1.h"
#include "game/levels/StoryManager.h"
#include "game/levels/TutorialManager.h"
#include "game/puzzles/PuzzleBase.h"
#include "game/ui/GamepadUIController.h"
#include "game/ui/LaserCannonTouchController.h"
#include "game/ui/LaserUIController.h"
#include "game/ui/LevelView.h"
#include "game/ui/PickableUIController.h"
#include "game/ui/StoneUIController.h"
#include "game/ui/UIAlpha.h"
#include "game/world/Gate.h"
#include "game/world/Trigger.h"
#include "tests/content/ContentFixture.h"

namespace engine {
inline void PrintTo(const BuildList::Entry& entry, std::ostream* out) {
    *out << entry.name;
}
} // namespace engine

namespace {

std::vector<engine::BuildList::Entry> BuildScenes() {
    engine::BuildList list;
    std::string error;
    if (!list.Load("build.json", error)) ADD_FAILURE() << error;
    return list.Entries();
}

class SceneContentTest : public ContentTest, public ::testing::WithParamInterface<engine::BuildList::Entry> {
protected:
    // Reaches the scene as a player does: the host scene once its shell has started (and built the
    // chapter list), the credits after the last story, any other build entry as the stored level (its
    // build index less two) from the main menu.
    engine::Scene* Reach() {
        const std::string& name = GetParam().name;
        const int index = BuildIndex();
        if (name != "MainMenu" && name != "Credits") StoreReturningPlayer(index - 2);
        BootToMenu();
        if (!h) return nullptr;
        if (name == "MainMenu") {
            if (!RunUntil([&] { return !gui->_levels.empty(); }, 2)) return nullptr;
            return Loaded(name);
        }
        if (name == "Credits") {
            gui->LoadCredits();
            if (!RunUntil([&] { return Loaded(name) != nullptr; }, 10)) return nullptr;
            RunSeconds(1);
            return Loaded(name);
        }
        return EnterStoredLevel(name);
    }
    int BuildIndex() const {
        engine::BuildList list;
        std::string error;
        list.Load("build.json", error);
        return list.IndexOf(GetParam().name);
    }
};

TEST_P(SceneContentTest, LoadsAndRunsWithNoErrorLine) {
    engine::Scene* scene = Reach();
    std::vector<std::string> findings = h ? LoadFindings() : std::vector<std::string>{};
    if (h && !scene) findings.push_back("the scene is not reached");
    if (scene) {
        RunSeconds(5);
        findings = LoadFindings();
    }
    ExpectOnlyKnownGaps(GetParam().name, "load", findings);
}

TEST_P(SceneContentTest, EveryReferenceReadInPlayIsSet) {
    engine::Scene* scene = Reach();
    if (!scene) GTEST_SKIP() << "the scene is not reached; its load check says why";
    std::vector<std::string> findings;
    // Components still waiting for their creation (on objects inactive since the load) are left out:
    // their creation fills the references that it finds.
    for (engine::Component* c : ComponentsOf(scene))
        if (c->IsAwake())
            for (const std::string& field : c->GetTypeInfo()->UnsetReferences(c))
                findings.push_back(NameOf(c) + "." + field);
    ExpectOnlyKnownGaps(GetParam().name, "references", findings);
}

template <class T> engine::GameObject* ObjectOf(const engine::Ref<T>& ref) {
    T* c = ref.Get();
    if constexpr (std::is_same_v<T, engine::GameObject>)
        return c;
    else
        return c ? c->gameObject() : nullptr;
}

TEST_P(SceneContentTest, PicturesThePlayerReadsAreGlyphs) {
    engine::Scene* scene = Reach();
    if (!scene) GTEST_SKIP() << "the scene is not reached; its load check says why";
    std::vector<std::string> findings;
    // A picture the player reads drawn as a plain box: some image on the object or under it is shown
    // without a sprite. Images that a tween fades in from nothing count as shown.
    auto ExpectGlyph = [&](engine::GameObject* go, const std::string& what, bool fadesIn = false) {
        if (!go) return;
        for (engine::UIImage* image : go->GetComponentsInChildren<engine::UIImage>(true))
            if (image->enabled() && (image->color.a > 0 || fadesIn) && !image->sprite) {
                findings.push_back(what + " is a plain box (" + NameOf(image) + ")");
                return;
            }
    };
    auto ImageOf = [](const engine::Ref<UIAlpha>& tween) {
        UIAlpha* alpha = tween.Get();
        engine::UIImage* image = alpha ? alpha->_image.Get() : nullptr;
        return image ? image->gameObject() : nullptr;
    };
    for (engine::Component* c : ComponentsOf(scene)) {
        if (auto* puzzle = dynamic_cast<PuzzleBase*>(c))
            ExpectGlyph(ObjectOf(puzzle->exitButton), NameOf(puzzle) + "'s exit button");
        // The overlays' exits are bound in content.
        if (auto* button = dynamic_cast<engine::Button*>(c))
            for (const engine::EventBinding& call : button->onClick.bindings)
                if (call.method == "ExitClicked") ExpectGlyph(button->gameObject(), NameOf(button));
        if (auto* coach = dynamic_cast<TutorialManager*>(c)) {
            for (engine::GameObject* picture :
                 {ObjectOf(coach->_tutorialHintHowIconEffect), ObjectOf(coach->_tutorialHintHowPCIconEffect),
                  ObjectOf(coach->_tutorialHintHowToGamepadIconEffect),
                  ObjectOf(coach->_tutorialHintLookGamepad), ObjectOf(coach->_tutorialHintMoveGamepad),
                  ObjectOf(coach->_lookFingerAlpha), ObjectOf(coach->_moveFingerAlpha),
                  ObjectOf(coach->_moveStepKeyboardGO)})
                if (picture) ExpectGlyph(picture, "the coach's " + picture->name);
        }
        if (auto* level = dynamic_cast<Level0*>(c))
            for (const auto* finger :
                 {&level->fingerTutorial1, &level->fingerTutorial2, &level->fingerTutorial3,
                  &level->fingerTutorial4, &level->fingerTutorialFinalDoor})
                ExpectGlyph(finger->Get(), NameOf(level) + "'s coaching finger");
        if (auto* level = dynamic_cast<Level1*>(c))
            ExpectGlyph(level->fingerTutorialFinalDoor.Get(), NameOf(level) + "'s coaching finger");
        if (auto* tile = dynamic_cast<LevelView*>(c)) {
            ExpectGlyph(ObjectOf(tile->_lock), NameOf(tile) + "'s lock");
            ExpectGlyph(ObjectOf(tile->_pieceIcon), NameOf(tile) + "'s art-piece mark");
            // The art side shows the pieces of the chapter's picture that were found.
            ExpectGlyph(ObjectOf(tile->_artParent), NameOf(tile) + "'s art side");
        }
        if (auto* toggle = dynamic_cast<engine::Toggle*>(c))
            ExpectGlyph(ObjectOf(toggle->graphic), NameOf(toggle) + "'s mark");
        if (auto* shell = dynamic_cast<GameGUI*>(c))
            ExpectGlyph(ObjectOf(shell->pauseButton), "the pause button");
        if (auto* laser = dynamic_cast<LaserUIController*>(c)) {
            for (const auto* part : {&laser->_leftButton, &laser->_rightButton, &laser->_keyA,
                                     &laser->_keyLeft, &laser->_keyD, &laser->_keyRight})
                ExpectGlyph(ObjectOf(*part), NameOf(laser) + "'s turning buttons and key hints");
            for (const auto& touch : laser->_touch)
                ExpectGlyph(ObjectOf(touch), NameOf(laser) + "'s touch hint");
        }
        if (auto* cannon = dynamic_cast<LaserCannonTouchController*>(c))
            for (const auto* side : {&cannon->_buttonsLeft, &cannon->_buttonsRight})
                ExpectGlyph(ObjectOf(*side), NameOf(cannon) + "'s fire and exit buttons");
        if (auto* stones = dynamic_cast<StoneUIController*>(c))
            for (const auto& follow : stones->_follow)
                ExpectGlyph(ObjectOf(follow), NameOf(stones) + "'s turning buttons");
        if (auto* pick = dynamic_cast<PickableUIController*>(c)) {
            ExpectGlyph(ObjectOf(pick->_follow), NameOf(pick) + "'s button");
            ExpectGlyph(ObjectOf(pick->_pickImage), NameOf(pick) + "'s pick-up mark");
            ExpectGlyph(ObjectOf(pick->_dropImage), NameOf(pick) + "'s drop mark");
        }
        if (auto* story = dynamic_cast<StoryManager*>(c)) {
            ExpectGlyph(ImageOf(story->_stars), "the story's stars", true);
            ExpectGlyph(ImageOf(story->_halo), "the story's halo", true);
            for (const auto& ray : story->_rays)
                ExpectGlyph(ImageOf(ray), "the story's light rays", true);
            // The first story, which every new player sees before anything else, has its picture.
            engine::GameObject* first = story->_storyParts.empty() ? nullptr : story->_storyParts[0].Get();
            bool pictured = false;
            if (first)
                for (engine::UIImage* image : first->GetComponentsInChildren<engine::UIImage>(true))
                    pictured = pictured || (image->enabled() && image->color.a > 0 && image->sprite);
            if (!pictured) findings.push_back("the first story part has no picture");
        }
    }
    ExpectOnlyKnownGaps(GetParam().name, "glyphs", findings);
}

// What is wrong with how these renderers draw their parts. A material slot beyond the mesh's
// parts draws the last part again: fine for a see-through overlay, but an opaque one fights the
// material before it for every pixel, so faces that light up or darken look hatched.
struct PartsCheck : ContentTest {
    static std::vector<std::string> Findings(const std::vector<engine::Component*>& components);
};

std::vector<std::string> PartsCheck::Findings(const std::vector<engine::Component*>& components) {
    std::vector<std::string> findings;
    auto parts = [](const engine::MeshRenderer* r) {
        const auto* filter = r->gameObject()->GetComponent<engine::MeshFilter>();
        return filter && filter->sharedMesh ? filter->sharedMesh->SubMeshCount() : 0;
    };
    for (engine::Component* c : components) {
        if (auto* r = dynamic_cast<engine::MeshRenderer*>(c))
            for (size_t slot = static_cast<size_t>(std::max(parts(r), 1)); slot < r->sharedMaterials.size();
                 ++slot)
                if (const engine::Material* m = r->sharedMaterials[slot].get(); m && !m->IsTransparent())
                    findings.push_back(NameOf(r) + " draws opaque material " + std::to_string(slot) +
                                       " over another on the same faces");
        // A pressed plate darkens its glowing top, material 1.
        if (auto* plate = dynamic_cast<Trigger*>(c)) {
            const auto* r = plate->gameObject()->GetComponent<engine::MeshRenderer>();
            if (!r || r->sharedMaterials.size() < 2 || parts(r) < 2)
                findings.push_back(NameOf(plate) + " has no top of its own to darken once pressed");
        }
    }
    return findings;
}

TEST_P(SceneContentTest, EachMaterialDrawsFacesOfItsOwn) {
    engine::Scene* scene = Reach();
    if (!scene) GTEST_SKIP() << "the scene is not reached; its load check says why";
    ExpectOnlyKnownGaps(GetParam().name, "parts", PartsCheck::Findings(ComponentsOf(scene)));
}

// An energy gate fades its colour to clear as it opens; drawn opaque, the open gate stays a solid wall
// of light the player walks through.
TEST_P(SceneContentTest, EveryGateFadesThroughABlendedMaterial) {
    engine::Scene* scene = Reach();
    if (!scene) GTEST_SKIP() << "the scene is not reached; its load check says why";
    for (engine::Component* c : ComponentsOf(scene)) {
        auto* gate = dynamic_cast<Gate*>(c);
        if (!gate) continue;
        const auto* r = gate->gameObject()->GetComponent<engine::MeshRenderer>();
        if (!r) continue;
        for (const auto& m : r->sharedMaterials)
            EXPECT_TRUE(m && m->IsTransparent()) << NameOf(gate) << " fades through an opaque material";
    }
}

// A panel that falls away once solved takes down the board and everything drawn on it (its stones, its
// canvas); a part left behind hangs in the air, and a body with no collider never falls at all.
TEST_P(SceneContentTest, APanelThatFallsAwayLeavesNothingHanging) {
    engine::Scene* scene = Reach();
    if (!scene) GTEST_SKIP() << "the scene is not reached; its load check says why";
    struct Part {
        std::string name;
        engine::Transform* transform;
        float y;
    };
    std::vector<Part> parts;
    for (engine::Component* c : ComponentsOf(scene)) {
        auto* p = dynamic_cast<PuzzleBase*>(c);
        if (!p || !p->_rigidbody) continue;
        for (engine::MeshRenderer* r : p->gameObject()->GetComponentsInChildren<engine::MeshRenderer>(true))
            parts.push_back({NameOf(r), r->transform(), r->transform()->position().y});
        if (engine::Canvas* canvas = p->myCanvas.Get())
            parts.push_back({NameOf(canvas), canvas->transform(), canvas->transform()->position().y});
        p->ActivateRigidbody(0, {0, -10, -10});
    }
    RunSeconds(3);
    for (const Part& part : parts)
        EXPECT_LT(part.transform->position().y, part.y - 0.5f) << part.name << " stays where the panel stood";
}

// Objects the chapters make in play (crystal boxes, say) come from prefabs that no scene holds at load.
TEST_F(ContentTest, EachMaterialOfAPrefabDrawsFacesOfItsOwn) {
    engine::testing::Harness harness;
    const std::filesystem::path root = engine::Assets::Root();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "prefabs")) {
        if (entry.path().extension() != ".json") continue;
        const std::string path = std::filesystem::relative(entry.path(), root).generic_string();
        engine::Json doc;
        std::string error;
        if (!engine::ContentLoader::ParseFile(path, doc, error) || !doc.contains("objects")) continue;
        SCOPED_TRACE(path);
        engine::Scene* scene =
            harness.LoadSceneJson(R"({"objects": [{"id": "o", "prefab": ")" + path + R"("}]})", path);
        ASSERT_NE(scene, nullptr);
        for (const std::string& finding : PartsCheck::Findings(ComponentsOf(scene)))
            ADD_FAILURE() << path << ": " << finding;
    }
}

// The chapters' close-up objects reach their overlays in the host scene; one that is missing leaves
// its players without the buttons (a touch player in the cannon could neither fire nor leave).
TEST_F(ContentTest, TheHostSceneHoldsEveryCloseUpOverlay) {
    BootToMenu();
    ASSERT_TRUE(h);
    EXPECT_NE(StoneUIController::Instance(), nullptr) << "the rotating stones' overlay";
    EXPECT_NE(LaserUIController::Instance(), nullptr) << "the laser catchers' overlay";
    EXPECT_NE(PickableUIController::Instance(), nullptr) << "the crystal box's overlay";
    EXPECT_NE(LaserCannonTouchController::Instance(), nullptr) << "the cannon's touch overlay";
    EXPECT_NE(GamepadUIController::Instance(), nullptr) << "the gamepad overlay";
}

INSTANTIATE_TEST_SUITE_P(Build, SceneContentTest, ::testing::ValuesIn(BuildScenes()),
                         [](const auto& info) { return info.param.name; });

} // namespace
