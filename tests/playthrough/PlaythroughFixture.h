#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/NullDevice.h"
#include "engine/rendering/RenderSystem.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/testing/Harness.h"
#include "engine/time/Clock.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "game/foundation/AESKrypto.h"
#include "game/foundation/GameSettings.h"
#include "game/foundation/RecordStorage.h"
#include "game/foundation/SaveDataJson.h"
#include "game/input/FirstPersonController.h"
#include "game/input/InputManager.h"
#include "game/input/PlayerController.h"
#include "game/levels/LevelBase.h"
#include "game/puzzles/GridLayoutSolver.h"
#include "game/puzzles/PuzzleButtons.h"
#include "game/puzzles/PuzzleLines.h"
#include "game/puzzles/PuzzleSequence.h"
#include "game/puzzles/PuzzleSequenceLinker.h"
#include "game/puzzles/PuzzleSlide.h"
#include "game/puzzles/PuzzleSlots.h"
#include "game/puzzles/SlideSolver.h"
#include "game/ui/CameraDirector.h"
#include "game/ui/GameGUI.h"
#include "game/world/Trigger.h"
#include "tests/playthrough/StoredRecordTest.h"

// The game as it starts, from the real host scene and the shipped content, with the record in a
// temporary data folder that outlives a restart. A bot plays the chapter through the puzzles' own
// operations: it stands the player in a puzzle's zone or on a plate, draws the solver's lines,
// presses the pattern's stones, turns the wheels to the code and slides the solver's moves.
class PlaythroughTest : public StoredRecordTest {
protected:
    static constexpr double FrameStep = 1.0 / 30.0;

    ~PlaythroughTest() override { h.reset(); }

    // Boots the host scene and taps to play into the stored chapter, as the game does.
    void BootInto(const std::string& scene) {
        h.reset();
        h = std::make_unique<engine::testing::Harness>(engine::testing::Harness::Options{FrameStep, true});
        h->engine().AddSystem(std::make_unique<engine::PhysicsSystem>());
        h->engine().AddSystem(std::make_unique<engine::RenderSystem>(h->engine(), device_));
        ASSERT_TRUE(h->LoadScene("MainMenu"));
        ASSERT_TRUE(h->ContentErrors().empty()) << h->ContentErrors().front();
        gui = GameGUI::Instance();
        ASSERT_NE(gui, nullptr);
        ASSERT_TRUE(RunUntil([&] { return gui->CurrentScreen() == ActiveScreen::menu; }, 8)) << "no menu";
        gui->OnTapToPlayClicked();
        ASSERT_TRUE(RunUntil([&] { return InChapter(scene); }, 10)) << scene << " is not in play";
        EXPECT_TRUE(h->ContentErrors().empty()) << h->ContentErrors().front();
    }

    bool RunUntil(const std::function<bool()>& condition, double seconds) {
        return h->RunUntil(condition, static_cast<int>(seconds / FrameStep) + 1);
    }
    void RunSeconds(double seconds) { h->RunSeconds(seconds); }

    bool InChapter(const std::string& name) const {
        engine::Scene* scene = h->scenes().GetSceneByName(name);
        FirstPersonController* fps = Player();
        return scene && h->engine().activeScene() == scene && fps && fps->gameObject()->scene() == scene &&
               gui->CurrentScreen() == ActiveScreen::game && gui->IsLevelLoaded() && ControlsOn();
    }
    static FirstPersonController* Player() {
        PlayerController* players = PlayerController::Instance();
        return players ? players->controller.Get() : nullptr;
    }
    static bool ControlsOn() {
        FirstPersonController* fps = Player();
        return fps && fps->enabled();
    }
    // Nothing scripted is running: no camera show, no puzzle open, the player free to move.
    static bool Idle() {
        CameraDirector* director = CameraDirector::Instance();
        GameGUI* shell = GameGUI::Instance();
        return (!director || !director->IsCameraCinematic()) && (!shell || !shell->IsSolvingPuzzle()) &&
               ControlsOn();
    }
    void WaitIdle(double seconds = 20) {
        ASSERT_TRUE(RunUntil(Idle, seconds)) << "the chapter never settles";
    }

    template <class T> T* Named(const std::string& name) {
        for (T* c : h->engine().FindObjectsOfType<T>(true))
            if (c->gameObject()->name == name) return c;
        ADD_FAILURE() << "no " << name;
        return nullptr;
    }

    // Stands the player at a world point looking along the rotation, as a checkpoint would.
    void PlaceAt(const engine::Vector3& position, const engine::Quaternion& rotation) {
        engine::GameObject* spot = engine::GameObject::Create("BotSpot", h->engine().activeScene());
        spot->transform()->SetPositionAndRotation(position, rotation);
        PlayerController::Instance()->SetPlayerPosition(spot->transform(), true);
        engine::Object::Destroy(spot);
    }
    engine::Vector3 PlayerPosition() const { return Player()->transform()->position(); }

    // A pad comes in and a press makes it the input; a mouse move takes the player back to the mouse.
    void UseGamepad() {
        h->Inject([](engine::InputState& s) {
            s.InjectGamepadAdded(0, "Pad");
            s.InjectGamepadButton(0, engine::GamepadButton::South, true);
        });
        h->RunFrames(1);
        h->Inject(
            [](engine::InputState& s) { s.InjectGamepadButton(0, engine::GamepadButton::South, false); });
        h->RunFrames(1);
        ASSERT_EQ(InputManager::Instance()->CurrentInput(), InputTypes::Gamepad);
    }
    void UseMouse() {
        h->Inject([](engine::InputState& s) { s.InjectMouseMove({400, 300}, {40, 0}); });
        h->RunFrames(1);
        ASSERT_EQ(InputManager::Instance()->CurrentInput(), InputTypes::KeyboardAndMouse);
    }
    void Leave(PuzzleBase* puzzle) {
        puzzle->OnExitClicked();
        ASSERT_TRUE(RunUntil([&] { return !puzzle->isActive && !puzzle->isPanning && Idle(); }, 3));
        h->RunFrames(1);
    }

    // Into the puzzle's zone before its panel, until the view has opened.
    void Enter(PuzzleBase* puzzle) {
        ASSERT_NE(puzzle, nullptr);
        WaitIdle();
        engine::Transform* t = puzzle->transform();
        // From outside the zone, so that stepping in is an entry even when the player stood in it.
        PlaceAt(t->position() + t->rotation() * engine::Vector3(0, 0.92f, -4.5f), t->rotation());
        h->RunFrames(2);
        PlaceAt(t->position() + t->rotation() * engine::Vector3(0, 0.92f, -1.5f), t->rotation());
        ASSERT_TRUE(RunUntil([&] { return puzzle->isActive && !puzzle->isPanning; }, 5))
            << puzzle->gameObject()->name << " does not open";
    }
    void StepOn(Trigger* plate) {
        ASSERT_NE(plate, nullptr);
        WaitIdle();
        PlaceAt(plate->transform()->position() + engine::Vector3(0, 0.9f, 0),
                Player()->transform()->rotation());
        ASSERT_TRUE(RunUntil([&] { return plate->IsTriggered(); }, 3)) << "the plate is not pressed";
    }
    // Waits until the solved puzzle has closed its view.
    void WaitSolved(PuzzleBase* puzzle) {
        ASSERT_TRUE(
            RunUntil([&] { return puzzle->IsCompleted() && !puzzle->isActive && !puzzle->isPanning; }, 6))
            << puzzle->gameObject()->name << " is not solved";
    }

    static engine::PointerEventData Over(engine::GameObject* pressed, engine::GameObject* current) {
        engine::PointerEventData data;
        data.pointerPressRaycast.gameObject = pressed;
        data.pointerCurrentRaycast.gameObject = current;
        return data;
    }
    // Drags every pair the solver links, from anchor to partner over the cells between.
    void SolveLines(PuzzleLines* p, bool alreadyIn = false) {
        if (!alreadyIn) Enter(p);
        LinesLayout layout{p->gridWidth, p->gridMatrix, p->gridMatrixCompleted, {}};
        for (const AnchorPoint& a : p->anchorPoints)
            layout.anchors.emplace_back(a.index, a.gridPosition);
        auto solved = GridLayoutSolver::SolveLines(layout);
        ASSERT_TRUE(solved) << p->gameObject()->name;
        auto label = [&](int cell) -> engine::GameObject* {
            for (const AnchorPoint& a : p->anchorPoints)
                if (a.gridPosition == cell) return a.buttonText.Get();
            return nullptr;
        };
        for (const auto& path : GridLayoutSolver::LinePaths(layout, *solved)) {
            engine::GameObject* from = label(path.front());
            auto begin = Over(from, from);
            p->OnBeginDrag(begin);
            for (size_t i = 1; i + 1 < path.size(); ++i) {
                engine::Transform* hit =
                    p->transform()->Find("Canvas/CELL_" + std::to_string(path[i]) + "/Hit");
                ASSERT_NE(hit, nullptr);
                auto over = Over(from, hit->gameObject());
                p->OnDrag(over);
            }
            auto end = Over(from, label(path.back()));
            p->OnDrag(end);
            p->OnEndDrag(end);
        }
        WaitSolved(p);
    }
    // Grid kinds without a solver here: the help desk solves the panel (not a perfect solve).
    void SolveByHelp(PuzzleBase* p) {
        Enter(p);
        p->OnHelpClicked();
        WaitSolved(p);
    }
    // The linker's order, stone by stone, entering each station that holds the next stone.
    void PressSequence(PuzzleSequenceLinker* linker) {
        ASSERT_NE(linker, nullptr);
        for (int id : linker->_sequence) {
            PuzzleSequence* station = nullptr;
            StoneButton* stone = nullptr;
            for (const auto& ref : linker->_linkedPuzzles)
                if (PuzzleSequence* s = ref.Get())
                    for (StoneButton& b : s->buttons)
                        if (b.Id() == id) station = s, stone = &b;
            ASSERT_NE(stone, nullptr) << "no stone " << id;
            if (!station->isActive) Enter(station);
            station->StoneButtonPressed(stone->myButton.Get());
            ASSERT_TRUE(RunUntil([&] { return !stone->isAnimating && stone->IsPressed(); }, 3));
            h->RunFrames(2);
        }
        // The last station closes once its success show is over.
        ASSERT_TRUE(RunUntil(Idle, 5));
    }
    // A left click in the middle of the view.
    void Click() {
        h->Inject([](engine::InputState& s) { s.InjectMouseButton(0, true); });
        h->RunFrames(1);
        h->Inject([](engine::InputState& s) { s.InjectMouseButton(0, false); });
        h->RunFrames(1);
    }
    // By pointer, each stone is pressed and released on its touch square.
    void SolveButtons(PuzzleButtons* p, bool byPointer = false) {
        Enter(p);
        for (size_t i = 0; i < p->code.size(); ++i) {
            if (!p->code[i]) continue;
            const int id = static_cast<int>(i) + 1;
            if (byPointer) {
                engine::Transform* touch = p->transform()->Find("Canvas/Touch" + std::to_string(id));
                ASSERT_NE(touch, nullptr);
                auto* trigger = touch->gameObject()->GetComponent<engine::EventTrigger>();
                ASSERT_NE(trigger, nullptr);
                engine::PointerEventData data;
                trigger->OnPointerDown(data);
                trigger->OnPointerUp(data);
            } else {
                p->StoneButtonPressed(id);
            }
            RunSeconds(0.4);
        }
        WaitSolved(p);
    }
    // Wheel by wheel, up until it shows the code's digit.
    void SolveSlots(PuzzleSlots* p) {
        Enter(p);
        const std::string code = p->code;
        ASSERT_EQ(code.size(), p->slots.size());
        for (size_t i = 0; i < code.size(); ++i) {
            for (int turn = 0; turn < 10 && p->slots[i].GetCode() != std::string(1, code[i]); ++turn) {
                p->HandleUpPressed();
                h->RunFrames(2);
            }
            p->HandleRightPressed();
        }
        WaitSolved(p);
    }
    void SolveSlide(PuzzleSlide* p, bool alreadyIn = false) {
        if (!alreadyIn) Enter(p);
        auto moves = SlideSolver::Solve(p->Grid());
        ASSERT_TRUE(moves) << p->gameObject()->name;
        for (Direction d : *moves) {
            p->RequestSlide(d);
            ASSERT_TRUE(RunUntil([&] { return !p->blockTouches || p->IsCompleted(); }, 2));
        }
        WaitSolved(p);
    }

    // The hand-off to the shell comes once, when the end timer passes its time; the shell may take
    // the chapter away in that same frame.
    template <class Level> void ExpectHandOffAt(Level* level, float handOffAfter) {
        engine::Ref<Level> alive(level);
        float timer = level->EndSequence().timer;
        ASSERT_TRUE(RunUntil(
            [&] {
                if (!alive) return true;
                timer = alive->EndSequence().timer;
                return alive->EndSequence().handedOff;
            },
            handOffAfter + 1));
        EXPECT_NEAR(timer, handOffAfter, 2 * FrameStep);
    }

    std::unique_ptr<engine::testing::Harness> h;
    GameGUI* gui = nullptr;

private:
    engine::NullDevice device_{1280, 720};
};
