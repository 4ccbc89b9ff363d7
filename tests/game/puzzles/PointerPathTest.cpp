// The mouse as a player uses it, from the real host scene: keys walk the player into a puzzle's zone,
// and presses, moves and releases at the screen points where the camera shows the puzzle's cells and
// stones solve it. Nothing is called on a puzzle; the only way in is the device input.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/InputState.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/NullDevice.h"
#include "engine/rendering/Camera.h"
#include "engine/rendering/RenderSystem.h"
#include "engine/testing/Harness.h"
#include "engine/time/Clock.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "game/input/FirstPersonController.h"
#include "game/input/PlayerController.h"
#include "game/levels/Level0.h"
#include "game/levels/Tutorial.h"
#include "game/levels/TutorialManager.h"
#include "game/puzzles/GridLayoutSolver.h"
#include "game/puzzles/PuzzleButtons.h"
#include "game/puzzles/PuzzleLines.h"
#include "game/ui/Crosshair.h"
#include "game/ui/GameGUI.h"
#include "game/ui/HintButton.h"
#include "game/ui/KeyPrompts.h"
#include "tests/support/StoredRecord.h"
#include "tests/support/TempRecordStore.h"

namespace {

using engine::KeyCode;
using engine::Vector2;

class PointerPathTest : public ::testing::Test {
protected:
    static constexpr double FrameStep = 1.0 / 30.0;

    ~PointerPathTest() override {
        h.reset();
        engine::Time::SetTimeScale(1);
    }

    void Boot() {
        h = std::make_unique<engine::testing::Harness>(engine::testing::Harness::Options{FrameStep, true});
        h->engine().AddSystem(std::make_unique<engine::PhysicsSystem>());
        h->engine().AddSystem(std::make_unique<engine::RenderSystem>(h->engine(), device));
        ASSERT_TRUE(h->LoadScene("MainMenu"));
        ASSERT_TRUE(h->ContentErrors().empty()) << h->ContentErrors().front();
        gui = GameGUI::Instance();
        ASSERT_NE(gui, nullptr);
    }
    // A returning player whose next chapter is this one.
    void StoreReturningPlayer(int chapter) { StoreRecord(records.store, ReturningPlayer(chapter)); }

    bool RunUntil(const std::function<bool()>& condition, double seconds) {
        return h->RunUntil(condition, static_cast<int>(seconds / FrameStep) + 1);
    }
    static FirstPersonController* Player() {
        PlayerController* players = PlayerController::Instance();
        return players ? players->controller.Get() : nullptr;
    }
    bool InChapter(const std::string& name) const {
        engine::Scene* scene = h->scenes().GetSceneByName(name);
        FirstPersonController* fps = Player();
        return scene && fps && fps->gameObject()->scene() == scene && fps->enabled() && gui->IsInGame();
    }

    // Where a player sees a UI element: its centre, in pixels on an overlay, else through the player's
    // own camera.
    static Vector2 ScreenPoint(engine::GameObject* element) {
        auto* rect = dynamic_cast<engine::RectTransform*>(element->transform());
        const engine::Vector3 centre = rect->TransformPoint({rect->rect().center(), 0});
        engine::Canvas* canvas = element->GetComponentInParent<engine::Canvas>()->rootCanvas();
        if (canvas->renderMode == engine::RenderMode::ScreenSpaceOverlay) return {centre.x, centre.y};
        const engine::Vector3 screen = Player()->M_Camera()->WorldToScreenPoint(centre);
        return {screen.x, screen.y};
    }

    void MouseTo(Vector2 point) {
        h->Inject([point](engine::InputState& in) { in.InjectMouseMove(point); });
        h->RunFrames(1);
    }
    // The pointer glides to a point in a few frames, as a hand moves it.
    void GlideTo(Vector2 point, int steps = 4) {
        const Vector2 from = h->input().MousePosition();
        for (int i = 1; i <= steps; ++i)
            MouseTo(from + (point - from) * (static_cast<float>(i) / static_cast<float>(steps)));
    }
    void Button(int button, bool down) {
        h->Inject([=](engine::InputState& in) { in.InjectMouseButton(button, down); });
        h->RunFrames(1);
    }
    void ClickAt(Vector2 point) {
        GlideTo(point);
        Button(0, true);
        Button(0, false);
    }
    // Clicks a control once nothing covers it any more (a fade, a panel on its way out).
    void ClickWhenReady(engine::GameObject* control) {
        const bool ready = RunUntil(
            [&] {
                if (!control->activeInHierarchy()) return false;
                const auto hits = engine::EventSystem::current()->RaycastAll(ScreenPoint(control));
                engine::GameObject* top = hits.empty() ? nullptr : hits.front().gameObject.Get();
                return top && (top == control || top->transform()->IsChildOf(control->transform()));
            },
            10);
        ASSERT_TRUE(ready) << control->name << " stays covered";
        ClickAt(ScreenPoint(control));
    }
    void Key(KeyCode key) {
        h->Inject([key](engine::InputState& in) { in.InjectKey(key, true); });
        h->RunFrames(1);
        h->Inject([key](engine::InputState& in) { in.InjectKey(key, false); });
        h->RunFrames(1);
    }
    void Keys(bool w, bool a, bool s, bool d) {
        h->Inject([=](engine::InputState& in) {
            in.InjectKey(KeyCode::W, w);
            in.InjectKey(KeyCode::A, a);
            in.InjectKey(KeyCode::S, s);
            in.InjectKey(KeyCode::D, d);
        });
    }
    // Walks with the move keys towards a floor point, steering by the player's facing, until there or
    // until the condition holds.
    bool WalkTo(float x, float z, double seconds, const std::function<bool()>& done = nullptr) {
        const bool arrived = RunUntil(
            [&] {
                if (done && done()) return true;
                engine::Transform* t = Player()->transform();
                const engine::Vector3 d{x - t->position().x, 0, z - t->position().z};
                if (std::hypot(d.x, d.z) < 0.3f) return true;
                const float ahead = glm::dot(d, t->forward()), aside = glm::dot(d, t->right());
                Keys(ahead > 0.1f, aside < -0.1f, ahead<-0.1f, aside> 0.1f);
                return false;
            },
            seconds);
        Keys(false, false, false, false);
        h->RunFrames(2);
        return arrived;
    }

    // The first start: the consent panel's button clicked, the story, then the coach's look and move
    // exercises done with the mouse and the keys.
    void FirstStartIntoTheTutorial() {
        Boot();
        ASSERT_TRUE(RunUntil([&] { return gui->gdprCanvasGO && gui->gdprCanvasGO->activeInHierarchy(); }, 5));
        engine::Transform* okay = gui->gdprCanvasGO->transform()->Find("Okay");
        ASSERT_NE(okay, nullptr);
        ClickWhenReady(okay->gameObject());
        ASSERT_TRUE(RunUntil([&] { return InChapter("Tutorial"); }, 40)) << "the click starts the game";
        TutorialManager* coach = TutorialManager::Instance();
        ASSERT_NE(coach, nullptr);
        ASSERT_TRUE(RunUntil([&] { return coach->showingLookStep; }, 10));
        for (int i = 0; coach->showingLookStep && i < 400; ++i) {
            const float dx = (i / 10) % 2 ? -30.0f : 30.0f;
            h->Inject([dx](engine::InputState& in) { in.InjectMouseMove({640, 360}, {dx, 0}); });
            h->RunFrames(1);
        }
        ASSERT_TRUE(RunUntil([&] { return coach->showingMoveStep; }, 3));
        for (int leg = 0; coach->showingMoveStep && leg < 12; ++leg)
            WalkTo(0, leg % 2 ? -8.0f : -3.0f, 4, [&] { return !coach->showingMoveStep; });
        ASSERT_FALSE(coach->showingMoveStep);
    }

    // Each line the solver finds, dragged with the left button held from its anchor over its cells to
    // the partner anchor.
    void DragTheSolution(PuzzleLines* puzzle) {
        LinesLayout layout{puzzle->gridWidth, puzzle->gridMatrix, puzzle->gridMatrixCompleted, {}};
        for (const AnchorPoint& a : puzzle->anchorPoints)
            layout.anchors.emplace_back(a.index, a.gridPosition);
        const auto solution = GridLayoutSolver::SolveLines(layout);
        ASSERT_TRUE(solution);
        auto cellPoint = [&](int cell) {
            for (const AnchorPoint& a : puzzle->anchorPoints)
                if (a.gridPosition == cell) return ScreenPoint(a.square->gameObject());
            engine::Transform* square = puzzle->myCanvas->transform()->Find("CELL_" + std::to_string(cell));
            EXPECT_NE(square, nullptr) << cell;
            return square ? ScreenPoint(square->gameObject()) : Vector2{0, 0};
        };
        for (const auto& path : GridLayoutSolver::LinePaths(layout, *solution)) {
            GlideTo(cellPoint(path.front()));
            Button(0, true);
            for (size_t i = 1; i < path.size(); ++i)
                GlideTo(cellPoint(path[i]));
            Button(0, false);
        }
    }

    engine::NullDevice device{1280, 720};
    TempRecordStore records;
    std::unique_ptr<engine::testing::Harness> h;
    GameGUI* gui = nullptr;
};

TEST_F(PointerPathTest, TheTutorialDoorPuzzleIsWalkedIntoAndSolvedByDraggingTheMouse) {
    FirstStartIntoTheTutorial();
    Tutorial* chapter = dynamic_cast<Tutorial*>(gui->ActiveLevel());
    ASSERT_NE(chapter, nullptr);
    PuzzleLines* puzzle = chapter->doorPuzzle.Get();
    AnimatedDoor* door = chapter->endLevelDoor.Get();
    ASSERT_TRUE(puzzle && door);
    // A walk straight on through the gap meets the door.
    auto doorShut = [&] {
        const auto hit = engine::Physics::Raycast({0, 1.2f, -1}, {0, 0, 1}, 4);
        return hit && hit->collider == door->GetComponent<engine::BoxCollider>();
    };
    EXPECT_TRUE(doorShut()) << "the door holds from the chapter's start";

    Crosshair* crosshair = h->engine().FindObjectOfType<Crosshair>();
    ASSERT_NE(crosshair, nullptr);
    EXPECT_TRUE(crosshair->_image->enabled()) << "the crosshair aims in first person";

    // Into the zone before the panel on the left pillar.
    ASSERT_TRUE(WalkTo(-2.2f, -0.6f, 12, [&] { return puzzle->IsActive(); }));
    ASSERT_TRUE(RunUntil([&] { return puzzle->IsActive() && !puzzle->isPanning; }, 2));
    EXPECT_TRUE(doorShut()) << "the door holds until the solve";

    // The view shows the canvas through the player's camera, and the pointer is free to aim.
    engine::Canvas* canvas = puzzle->myCanvas.Get();
    EXPECT_EQ(canvas->EventCamera(), Player()->M_Camera());
    EXPECT_FALSE(h->input().RelativeMouseMode());

    DragTheSolution(puzzle);
    ASSERT_TRUE(RunUntil([&] { return puzzle->IsCompleted(); }, 3)) << "the dragged lines solve the puzzle";
    ASSERT_TRUE(RunUntil([&] { return !puzzle->IsActive() && !puzzle->isPanning; }, 5));
    ASSERT_TRUE(RunUntil([&] { return !door->GetComponent<engine::BoxCollider>()->enabled(); }, 5))
        << "the solve opens the door";
}

TEST_F(PointerPathTest, ChapterOnesEntryStonesArePressedByClicks) {
    StoreReturningPlayer(1);
    Boot();
    ASSERT_TRUE(RunUntil([&] { return gui->CurrentScreen() == ActiveScreen::menu; }, 8));
    engine::GameObject* tap = nullptr;
    for (engine::Button* b : h->engine().FindObjectsOfType<engine::Button>(true))
        if (b->gameObject()->name == "TapToPlay") tap = b->gameObject();
    ASSERT_NE(tap, nullptr);
    ClickWhenReady(tap);
    ASSERT_TRUE(RunUntil([&] { return InChapter("Chapter1"); }, 20)) << "the click plays chapter 1";
    Level0* chapter = dynamic_cast<Level0*>(gui->ActiveLevel());
    ASSERT_NE(chapter, nullptr);
    PuzzleButtons* stones = chapter->entryPuzzleButtons.Get();
    ASSERT_NE(stones, nullptr);

    ASSERT_TRUE(RunUntil([&] { return Player()->enabled(); }, 10));
    auto walkIn = [&] {
        ASSERT_TRUE(WalkTo(0, -25.5f, 12, [&] { return stones->IsActive(); }));
        ASSERT_TRUE(RunUntil([&] { return stones->IsActive() && !stones->isPanning; }, 3));
    };
    walkIn();

    // In the view the pointer is free, the crosshair gone and the prompt names the keys that leave;
    // Backspace leaves, and the crosshair is back in first person.
    Crosshair* crosshair = h->engine().FindObjectOfType<Crosshair>();
    KeyPrompts* prompts = h->engine().FindObjectOfType<KeyPrompts>();
    ASSERT_TRUE(crosshair && prompts);
    EXPECT_FALSE(crosshair->_image->enabled());
    EXPECT_FALSE(h->input().RelativeMouseMode());
    EXPECT_TRUE(prompts->_text->enabled());
    EXPECT_EQ(prompts->_text->text, "Backspace or right click: leave");
    Key(KeyCode::Backspace);
    ASSERT_TRUE(RunUntil([&] { return !stones->IsActive() && !stones->isPanning && Player()->enabled(); }, 3))
        << "Backspace leaves the view";
    h->RunFrames(1);
    EXPECT_TRUE(crosshair->_image->enabled());
    EXPECT_EQ(prompts->_text->text, HintButton::Instance()->IsOffered() ? "H: hint" : "")
        << "in first person only the hint on offer has a key";
    EXPECT_TRUE(h->input().RelativeMouseMode()) << "the mouse looks around again";
    ASSERT_TRUE(WalkTo(0, -29, 6)) << "out of the zone, to step in again";
    walkIn();

    // A stone clicked twice comes back up; then the pattern's stones, one click each.
    engine::Transform* board = stones->myCanvas->transform();
    auto touch = [&](size_t i) { return board->Find("Touch" + std::to_string(i + 1))->gameObject(); };
    size_t wrong = 0;
    while (stones->code[wrong])
        ++wrong;
    ClickAt(ScreenPoint(touch(wrong)));
    ASSERT_TRUE(RunUntil(
        [&] { return stones->buttons[wrong].IsPressed() && !stones->buttons[wrong].isAnimating; }, 2))
        << "a click presses the stone under the pointer";
    ClickAt(ScreenPoint(touch(wrong)));
    ASSERT_TRUE(RunUntil(
        [&] { return !stones->buttons[wrong].IsPressed() && !stones->buttons[wrong].isAnimating; }, 2))
        << "a second click raises it";
    for (size_t i = 0; i < stones->buttons.size(); ++i) {
        if (!stones->code[i]) continue;
        ClickAt(ScreenPoint(touch(i)));
        RunUntil([&] { return !stones->buttons[i].isAnimating; }, 2);
    }
    ASSERT_TRUE(RunUntil([&] { return stones->IsCompleted(); }, 3))
        << "the clicked pattern solves the stones";
    ASSERT_TRUE(RunUntil([&] { return !stones->IsActive() && Player()->enabled(); }, 8));
}

} // namespace
