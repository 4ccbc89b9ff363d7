// What a player needs of each chapter's objects: every puzzle can be aimed at and has a pointer surface
// for each control, visible cells and coloured end points, and a help desk where its kind offers help;
// push stones and sequence boards look after a release or a reset as they did before; every push-stone
// board's pattern shows somewhere in the chapter; every portal camera draws into a texture that a
// surface shows; every hint shows something and calls back; with the pad, a panel's prompt bar covers
// none of its buttons; a catcher that passes no beam on takes no one into a close-up.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/rendering/Camera.h"
#include "engine/rendering/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/effects/MeshColorLerp.h"
#include "game/levels/LevelBase.h"
#include "game/puzzles/PuzzleBase.h"
#include "game/puzzles/PuzzleButtons.h"
#include "game/puzzles/PuzzleButtonsHelper.h"
#include "game/puzzles/PuzzleButtonsLaser.h"
#include "game/puzzles/PuzzleConnect.h"
#include "game/puzzles/PuzzleFlashLine.h"
#include "game/puzzles/PuzzleLines.h"
#include "game/puzzles/PuzzleOneLine.h"
#include "game/puzzles/PuzzleSequence.h"
#include "game/ui/CameraDirector.h"
#include "game/ui/GamepadUIController.h"
#include "game/world/HintBase.h"
#include "game/world/LaserCatcher.h"
#include "game/world/Portal.h"
#include "tests/content/ContentFixture.h"

namespace {

bool Coloured(const engine::Color& c) {
    return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) > 0.15f && c.a > 0;
}
// The same colour to the eye; alpha is not drawn on an opaque stone.
bool Near(const engine::Color& a, const engine::Color& b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) < 0.02f;
}
bool Visible(const engine::Graphic* g) {
    auto* rect = dynamic_cast<const engine::RectTransform*>(g->transform());
    return g->color.a > 0 && (!rect || (rect->rect().width > 0 && rect->rect().height > 0));
}

// The five grid kinds count mistakes and offer help.
bool OffersHelp(PuzzleType kind) {
    return kind == PuzzleType::lines || kind == PuzzleType::oneLine || kind == PuzzleType::flash ||
           kind == PuzzleType::slide || kind == PuzzleType::connect;
}

class PlayerNeedsTest : public ContentTest, public ::testing::WithParamInterface<Chapter> {
protected:
    void SetUp() override {
        StoreReturningPlayer(GetParam().level);
        BootToMenu();
        scene_ = EnterStoredLevel(GetParam().scene);
        ASSERT_NE(scene_, nullptr) << GetParam().scene << " is not reached";
    }
    template <class T> std::vector<T*> All() const {
        std::vector<T*> out;
        for (engine::Component* c : ComponentsOf(scene_))
            if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        return out;
    }

    // A push stone is pressed by moving it to a depth below its holder's origin: at rest it sits there,
    // or a press carries it out of its place, and the depth lies away from the close-up's view, into the
    // board.
    static void CheckStones(PuzzleBase* p, std::vector<std::string>& findings) {
        const std::vector<StoneButton>* stones = nullptr;
        if (auto* b = dynamic_cast<PuzzleButtons*>(p)) stones = &b->buttons;
        if (auto* b = dynamic_cast<PuzzleSequence*>(p)) {
            stones = &b->buttons;
            // A wrong press resets the station's glow to its start colour: that must be the board's look.
            MeshColorLerp* glow = b->_colorSuccessEffect.Get();
            engine::MeshRenderer* board = glow ? glow->_renderer.Get() : nullptr;
            engine::Material* m = board ? board->material() : nullptr;
            if (m && !Near(m->GetColor(glow->_materialProperty), glow->_from))
                findings.push_back(NameOf(p) + ": a wrong press leaves its board in another colour");
        }
        if (auto* b = dynamic_cast<PuzzleButtonsLaser*>(p)) stones = &b->buttons;
        if (!stones) return;
        for (const StoneButton& stone : *stones) {
            engine::Transform* t = stone.myTransform.Get();
            if (!t || stone.isPressed) continue;
            const std::string name = NameOf(p) + " stone " + t->gameObject()->name;
            if (glm::length(t->localPosition()) > 1e-4f)
                findings.push_back(name +
                                   " rests off its holder's origin, so a press moves it out of its place");
            // Once a press has come back up (or a reset has raised it) the stone takes the board's up
            // colours; they must be the look it had before, or a released stone stands out.
            engine::MeshRenderer* look = stone.MyRenderer();
            const engine::Material* m = look ? look->material() : nullptr;
            if (m && (!Near(m->GetMainColor(), stone.normalColor) ||
                      !Near(m->GetColor(StoneButton::EmissionProperty), stone.emmisiveColor)))
                findings.push_back(name + " changes its look when it comes back up");
            const engine::Transform* holder = t->parent();
            const engine::Transform* view = p->cameraTarget.Get();
            if (!holder || !view) continue;
            const engine::Vector3 press =
                holder->rotation() * engine::Vector3(0, 0, StoneButton::PressedDepth);
            if (glm::dot(press, t->position() - view->position()) <= 0)
                findings.push_back(name + " is pressed out of the board towards the player");
        }
    }

    // A control answers the pointer: it handles pointer or drag events and some ray target at or under
    // it lies on a canvas with a raycaster.
    static void CheckControl(engine::Component* control, std::vector<std::string>& findings) {
        bool target = false, raycaster = false;
        for (engine::Graphic* g : control->GetComponentsInChildren<engine::Graphic>(true))
            if (g->raycastTarget) {
                target = true;
                auto* canvas = g->GetComponentInParent<engine::Canvas>(true);
                while (canvas && canvas->transform()->parent())
                    if (auto* up = canvas->transform()->parent()->GetComponentInParent<engine::Canvas>(true))
                        canvas = up;
                    else
                        break;
                raycaster = raycaster || (canvas && canvas->GetComponent<engine::GraphicRaycaster>());
            }
        if (!target)
            findings.push_back(NameOf(control) + " has no pointer surface");
        else if (!raycaster)
            findings.push_back(NameOf(control) + " has no raycaster on its canvas");
    }

    engine::Scene* scene_ = nullptr;
};

TEST_P(PlayerNeedsTest, EveryPuzzleCanBeAimedAtAndPlayed) {
    std::vector<std::string> findings;
    for (PuzzleBase* p : All<PuzzleBase>()) {
        const std::string name = NameOf(p);
        if (!p->interactableCollider && !p->displayCollider)
            findings.push_back(name + " has no zone or collider to aim at");
        engine::Canvas* canvas =
            p->myCanvas ? p->myCanvas.Get() : p->GetComponentInChildren<engine::Canvas>(true);
        if (!canvas) {
            findings.push_back(name + " has no canvas");
            continue;
        }
        if (!canvas->GetComponent<engine::GraphicRaycaster>())
            findings.push_back(name + " has no raycaster on its canvas");
        for (engine::Component* c : p->GetComponentsInChildren<engine::Component>(true))
            if (c != p && (dynamic_cast<engine::IPointerDownHandler*>(c) ||
                           dynamic_cast<engine::IPointerClickHandler*>(c) ||
                           dynamic_cast<engine::IBeginDragHandler*>(c)))
                CheckControl(c, findings);
        // A dormant puzzle, its zone off until its step, may hide its cells and points.
        const bool dormant = p->interactableCollider && !p->interactableCollider->enabled();
        for (engine::RectTransform* r : canvas->GetComponentsInChildren<engine::RectTransform>(true)) {
            if (dormant || r->gameObject()->name.rfind("CELL_", 0) != 0 || !r->gameObject()->activeSelf())
                continue;
            auto* look = r->GetComponent<engine::Graphic>();
            if (!look || !Visible(look))
                findings.push_back(NameOf(look ? static_cast<engine::Component*>(look) : r) +
                                   ": the cell is not drawn");
        }
        auto anchorColoured = [&](const AnchorPoint& a, const std::string& what) {
            if (dormant) return;
            const engine::UIImage* look = a.squareImage ? a.squareImage.Get() : a.childImage.Get();
            if (!look || !Coloured(look->color))
                findings.push_back(name + ": " + what + " " + std::to_string(a.gridPosition) +
                                   " is not in its colour");
        };
        if (auto* lines = dynamic_cast<PuzzleLines*>(p))
            for (const AnchorPoint& a : lines->anchorPoints)
                if (a.index > 0) anchorColoured(a, "anchor");
        if (auto* connect = dynamic_cast<PuzzleConnect*>(p))
            for (const AnchorPoint& a : connect->_points)
                if (a.index > 0) anchorColoured(a, "anchor");
        if (auto* oneLine = dynamic_cast<PuzzleOneLine*>(p))
            anchorColoured(oneLine->startPoint, "start cell");
        if (OffersHelp(p->puzzleType) && (!p->helpDeskGO || !p->helpButtonGO))
            findings.push_back(name + " has no help desk");
        CheckStones(p, findings);
    }
    ExpectOnlyKnownGaps(GetParam().scene, "puzzles", findings);
}

// A push-stone board is solved by a pattern that nothing on the board shows: the chapter must show it
// somewhere, on the pattern board the stones name, one part for each stone to press, or else on a
// display-only memory grid of the board's size whose looped lines pass over exactly those stones.
TEST_P(PlayerNeedsTest, EveryPushStoneBoardsPatternShowsInTheChapter) {
    const std::vector<PuzzleFlashLine*> memoryGrids = All<PuzzleFlashLine>();
    const auto loopedOnADisplay = [&](const PuzzleButtons& board) {
        return std::any_of(memoryGrids.begin(), memoryGrids.end(), [&](const PuzzleFlashLine* grid) {
            if (!grid->_onlyDisplay || size_t(grid->gridWidth) * size_t(grid->gridWidth) != board.code.size())
                return false;
            std::vector<bool> drawn(board.code.size(), false);
            for (const FlashSequence& sequence : grid->_sequences)
                for (const FlashSegment& line : sequence.Segments)
                    for (int cell : line.Sequence)
                        if (cell >= 0 && size_t(cell) < drawn.size()) drawn[size_t(cell)] = true;
            return drawn == board.code;
        });
    };
    std::vector<std::string> findings;
    for (PuzzleButtons* board : All<PuzzleButtons>()) {
        const std::string name = NameOf(board);
        const PuzzleButtonsHelper* shown = board->puzzleButtonsHelper.Get();
        if (!shown) {
            if (!loopedOnADisplay(*board)) findings.push_back(name + ": its pattern shows nowhere");
            continue;
        }
        const size_t pressed = std::count(board->code.begin(), board->code.end(), true);
        const size_t parts = std::count_if(shown->buttons.begin(), shown->buttons.end(),
                                           [](const auto& part) { return part.Get() != nullptr; });
        if (shown->code != board->code || parts != pressed)
            findings.push_back(name + ": " + NameOf(shown) + " shows another pattern");
    }
    ExpectOnlyKnownGaps(GetParam().scene, "stone patterns", findings);
}

// A screen rectangle: x and y from the bottom-left corner in pixels.
struct ScreenRect {
    float left = 1e9f, bottom = 1e9f, right = -1e9f, top = -1e9f;
    void Add(const engine::Vector3& p) {
        left = std::min(left, p.x), right = std::max(right, p.x);
        bottom = std::min(bottom, p.y), top = std::max(top, p.y);
    }
    bool Overlaps(const ScreenRect& o) const {
        return left < o.right && o.left < right && bottom < o.top && o.bottom < top;
    }
};

TEST_P(PlayerNeedsTest, WithThePadAPanelsPromptBarCoversNoneOfItsButtons) {
    GamepadUIController* pad = GamepadUIController::Instance();
    engine::Camera* eyes = engine::Camera::main();
    ASSERT_TRUE(pad && eyes);
    // The view from each panel's camera target, through a lens like the player's.
    engine::GameObject* probeObject = engine::GameObject::Create("Probe");
    auto* probe = probeObject->AddComponent<engine::Camera>();
    probe->fieldOfView = eyes->fieldOfView;
    probe->nearClipPlane = eyes->nearClipPlane;
    probe->farClipPlane = eyes->farClipPlane;
    probe->SetEnabled(false);
    std::vector<std::string> findings;
    for (PuzzleBase* p : All<PuzzleBase>()) {
        const auto kind = static_cast<size_t>(p->puzzleType);
        engine::GameObject* bar = kind < pad->_helpPuzzles.size() ? pad->_helpPuzzles[kind].Get() : nullptr;
        if (!bar || !p->cameraTarget) continue;
        probeObject->transform()->SetPosition(p->cameraTarget->position());
        probeObject->transform()->SetRotation(p->cameraTarget->rotation());
        ScreenRect barRect;
        for (const engine::Vector3& corner :
             dynamic_cast<engine::RectTransform*>(bar->transform())->GetWorldCorners())
            barRect.Add(corner);
        for (engine::GameObject* button :
             {p->helpButtonGO.Get(), p->exitButton ? p->exitButton->gameObject() : nullptr}) {
            auto* rect = button ? dynamic_cast<engine::RectTransform*>(button->transform()) : nullptr;
            if (!rect) continue;
            ScreenRect seen;
            for (const engine::Vector3& corner : rect->GetWorldCorners())
                seen.Add(probe->WorldToScreenPoint(corner));
            if (seen.Overlaps(barRect))
                findings.push_back(NameOf(p) + ": the prompt bar covers " + button->name);
        }
    }
    engine::Object::DestroyImmediate(probeObject);
    ExpectOnlyKnownGaps(GetParam().scene, "pad prompts", findings);
}

TEST_P(PlayerNeedsTest, EveryPortalCameraDrawsIntoATextureThatASurfaceShows) {
    std::vector<std::string> findings;
    const std::vector<engine::Renderer*> renderers = All<engine::Renderer>();
    for (Portal* portal : All<Portal>()) {
        engine::Camera* camera = portal->portalCamera.Get();
        if (!camera) {
            findings.push_back(NameOf(portal) + " has no camera");
            continue;
        }
        if (!camera->targetTexture) {
            findings.push_back(NameOf(camera) + " has no target texture");
            continue;
        }
        const bool shown = std::any_of(renderers.begin(), renderers.end(), [&](engine::Renderer* r) {
            return std::any_of(r->sharedMaterials.begin(), r->sharedMaterials.end(), [&](const auto& m) {
                return m && m->GetMainTexture() == camera->targetTexture;
            });
        });
        if (!shown) findings.push_back(NameOf(camera) + ": no surface shows its view");
    }
    ExpectOnlyKnownGaps(GetParam().scene, "portals", findings);
}

// Turning a catcher that passes no beam on changes nothing: a lit source, or a last catcher that only
// waits for its colour, must not take the player into a close-up, by its zone being off or by the
// chapter blocking it.
TEST_P(PlayerNeedsTest, NoCatcherThatPassesNothingOnOpensACloseUp) {
    std::vector<std::string> findings;
    for (LaserCatcher* c : All<LaserCatcher>()) {
        const bool relays = std::any_of(c->_connectedLasers.begin(), c->_connectedLasers.end(),
                                        [](const auto& shooter) { return shooter.Get() != nullptr; });
        if (relays || c->_isBlockedInteraction) continue;
        for (engine::Collider* zone : c->GetComponentsInChildren<engine::Collider>(true))
            if (zone->isTrigger && zone->enabled())
                findings.push_back(NameOf(c) + ": passes nothing on, yet has a close-up zone");
    }
    ExpectOnlyKnownGaps(GetParam().scene, "lasers", findings);
}

TEST_P(PlayerNeedsTest, EveryHintShowsSomethingAndCallsBack) {
    std::vector<std::string> findings;
    LevelBase* level = gui->ActiveLevel();
    ASSERT_NE(level, nullptr);
    CameraDirector* director = CameraDirector::Instance();
    ASSERT_NE(director, nullptr);
    for (size_t i = 0; i < level->hints.size(); ++i) {
        HintBase* hint = level->hints[i].Get();
        const std::string name = "hint " + std::to_string(i);
        if (!hint) {
            findings.push_back(name + " is not set");
            continue;
        }
        ASSERT_TRUE(RunUntil([&] { return !director->IsCameraCinematic(); }, 20))
            << "the camera never settles";
        hint->IsAvailable(true);
        bool calledBack = false, shown = false;
        hint->ShowHint([&] { calledBack = true; });
        RunUntil(
            [&] {
                shown = shown || director->IsCameraCinematic();
                return calledBack;
            },
            20);
        if (!shown) findings.push_back(name + " (" + NameOf(hint) + ") shows nothing");
        if (!calledBack) findings.push_back(name + " (" + NameOf(hint) + ") never calls back");
    }
    ExpectOnlyKnownGaps(GetParam().scene, "hints", findings);
}

INSTANTIATE_TEST_SUITE_P(Chapters, PlayerNeedsTest, ::testing::ValuesIn(Chapters()),
                         [](const auto& info) { return info.param.scene; });

} // namespace
