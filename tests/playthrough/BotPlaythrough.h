#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEngineSystem.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/NullDevice.h"
#include "engine/rendering/RenderSystem.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRenderSystem.h"
#include "game/foundation/AchievementsManager.h"
#include "game/foundation/Analytics.h"
#include "game/input/FirstPersonController.h"
#include "game/levels/FingerTutorial.h"
#include "game/levels/LevelBase.h"
#include "game/levels/StoryManager.h"
#include "game/puzzles/GridLayoutSolver.h"
#include "game/puzzles/PuzzleBase.h"
#include "game/puzzles/PuzzleButtons.h"
#include "game/puzzles/PuzzleFlashLine.h"
#include "game/puzzles/PuzzleLines.h"
#include "game/puzzles/PuzzleOneLine.h"
#include "game/puzzles/PuzzleSlide.h"
#include "game/puzzles/PuzzleSlots.h"
#include "game/puzzles/PuzzleStone.h"
#include "game/puzzles/SlideSolver.h"
#include "game/puzzles/StoneBoard.h"
#include "game/ui/CameraDirector.h"
#include "game/ui/GameGUI.h"
#include "game/ui/LevelView.h"
#include "game/world/ArtBoard.h"
#include "game/world/LaserCannon.h"
#include "tests/playthrough/PlayerBot.h"
#include "tests/playthrough/StoredRecordTest.h"
#include "tests/support/RunSeed.h"

// Each device a person plays with, for play-throughs run on every one.
inline auto DeviceValues() {
    return ::testing::Values(PlayerBot::Device::KeyboardMouse, PlayerBot::Device::Gamepad,
                             PlayerBot::Device::Touch);
}
inline std::string DeviceName(const ::testing::TestParamInfo<PlayerBot::Device>& info) {
    switch (info.param) {
    case PlayerBot::Device::Gamepad:
        return "Gamepad";
    case PlayerBot::Device::Touch:
        return "Touch";
    default:
        return "KeysAndMouse";
    }
}

// The game in a window as a person starts it, from the host scene and the shipped content, with the
// record in a temporary data folder: each boot is a fresh start of the game on the stored record file,
// and the player bot plays it through the devices alone.
class BotPlaythrough : public StoredRecordTest {
protected:
    static constexpr double FrameStep = 1.0 / 30.0;

    // First, so every failure names the seed of the run.
    RunSeed seed_;

    ~BotPlaythrough() override {
        bot.reset();
        h.reset();
    }

    // Starts the game: the host scene, its menu or first-start screens.
    void Boot() {
        bot.reset();
        h.reset();
        engine::testing::Harness::Options options;
        options.frameStep = FrameStep;
        options.window = true;
        h = std::make_unique<engine::testing::Harness>(options);
        h->engine().AddSystem(std::make_unique<engine::RenderSystem>(h->engine(), device_));
        h->engine().AddSystem(std::make_unique<engine::UIRenderSystem>(h->engine(), device_));
        h->engine().AddSystem(std::make_unique<engine::PhysicsSystem>());
        h->engine().AddSystem(
            std::make_unique<engine::AudioEngineSystem>(engine::AudioSystem::Create(false)));
        ASSERT_TRUE(h->LoadScene("MainMenu"));
        ASSERT_TRUE(h->ContentErrors().empty()) << h->ContentErrors().front();
        gui = GameGUI::Instance();
        ASSERT_NE(gui, nullptr);
        bot = std::make_unique<PlayerBot>(*h);
        bot->device = device;
        // A pad player's pad is there from the start.
        if (device == PlayerBot::Device::Gamepad) bot->AttachPad();
    }
    // Starts the game and taps to play into the stored chapter.
    void BootInto(const std::string& scene) {
        Boot();
        ASSERT_TRUE(RunUntil([&] { return gui->CurrentScreen() == ActiveScreen::menu; }, 8)) << "no menu";
        Press("TapToPlay");
        ASSERT_TRUE(RunUntil([&] { return InChapter(scene); }, 15)) << scene << " is not in play";
        EXPECT_TRUE(h->ContentErrors().empty()) << h->ContentErrors().front();
        // A finger waits for the cover of the load to lift off the joystick.
        if (device == PlayerBot::Device::Touch) {
            ASSERT_TRUE(RunUntil(
                [&] {
                    engine::GameObject* stick = gui->moveJoy.Get();
                    const auto hits = engine::EventSystem::current()->RaycastAll(bot->ScreenOfRect(stick));
                    return !hits.empty() && hits.front().gameObject.Get() == stick;
                },
                5))
                << "the joystick stays covered";
        }
    }

    bool RunUntil(const std::function<bool()>& condition, double seconds) {
        return bot->RunUntil(condition, seconds);
    }

    bool InChapter(const std::string& name) const {
        engine::Scene* scene = h->scenes().GetSceneByName(name);
        return scene && h->engine().activeScene() == scene && gui->CurrentScreen() == ActiveScreen::game &&
               gui->IsLevelLoaded() && bot->ControlsOn() &&
               PlayerBot::Player()->gameObject()->scene() == scene;
    }
    // No camera show, no puzzle open, the player free to move.
    bool Idle() const {
        CameraDirector* director = CameraDirector::Instance();
        return (!director || !director->IsCameraCinematic()) && !gui->IsSolvingPuzzle() && bot->ControlsOn();
    }
    // Idle for a moment: a show that follows a solve has had its chance to start.
    void WaitIdle(double seconds = 25) {
        int idleFrames = 0;
        ASSERT_TRUE(RunUntil([&] { return (idleFrames = Idle() ? idleFrames + 1 : 0) > 15; }, seconds))
            << "the chapter never settles";
    }

    // Presses an interface button of the shell, found by name once it shows.
    void Press(const std::string& name) {
        engine::GameObject* button = nullptr;
        ASSERT_TRUE(RunUntil([&] { return (button = engine::GameObject::Find(name)) != nullptr; }, 5))
            << "no button " << name << " on screen";
        bot->Seconds(0.5);
        ASSERT_TRUE(bot->PressElement(button));
    }

    // Walks a leg of the chapter's route.
    void Walk(const std::string& leg, const std::function<bool()>& done = nullptr) {
        ASSERT_TRUE(bot->Walk(route.Leg(leg), done, leg));
    }
    // A resume puts the player back at this checkpoint.
    void ExpectAt(engine::Transform* checkpoint) {
        ASSERT_NE(checkpoint, nullptr);
        EXPECT_LT(engine::Distance(bot->Position(), checkpoint->position()), 0.3f);
    }

    // Walks the leg to a puzzle, then into the zone before its panel, until its view has opened.
    void Enter(PuzzleBase* puzzle, const std::string& leg = "") {
        ASSERT_NE(puzzle, nullptr);
        WaitIdle();
        const std::string name = puzzle->gameObject()->name;
        engine::Ref<PuzzleBase> alive(puzzle);
        auto open = [alive] { return alive && alive->IsActive() && !alive->isPanning; };
        auto entered = [alive] { return alive && alive->IsActive(); };
        if (!leg.empty()) Walk(leg, entered);
        // A zone stepped into on the last stride opens the view a frame later.
        bot->Frames(2);
        ASSERT_TRUE(alive) << name << " is gone";
        // Looks at the panel, then steps up to it.
        if (!alive->IsActive()) {
            const auto aimed = bot->AimAt(puzzle->transform()->position() + puzzle->transform()->up() * 1.6f);
            ASSERT_TRUE(aimed || (alive && alive->IsActive())) << aimed.message();
        }
        Waypoint zone{name, puzzle->transform(), {0, 0, -1.5f}, 0.3f};
        ASSERT_TRUE(bot->WalkTo(
            zone, [alive] { return alive && alive->IsActive(); }, "into " + name));
        ASSERT_TRUE(RunUntil(open, 5)) << name << " does not open";
    }

    // A named element of the puzzle's pointer canvas, wherever the canvas sits in the panel.
    static engine::Transform* OnCanvas(PuzzleBase* puzzle, const std::string& name) {
        if (engine::Canvas* canvas = puzzle->myCanvas.Get()) return canvas->transform()->Find(name);
        return puzzle->transform()->Find("Canvas/" + name);
    }
    // Where a grid cell (or the anchor on it) of a puzzle's canvas shows on screen.
    engine::Vector2 CellOnScreen(PuzzleBase* puzzle, int cell) {
        engine::Transform* t = OnCanvas(puzzle, "CELL_" + std::to_string(cell));
        if (!t) t = OnCanvas(puzzle, "Anchor_" + std::to_string(cell));
        if (!t) ADD_FAILURE() << puzzle->gameObject()->name << " has no cell " << cell;
        return t ? bot->ScreenOfRect(t->gameObject()) : bot->ScreenCentre();
    }
    // The solver finds the lines; each is dragged with the pointer from its anchor through its cells to
    // the partner anchor, in the open puzzle's view.
    void DrawLines(PuzzleLines* p) {
        if (device == PlayerBot::Device::Gamepad) return DrawLinesByPad(p);
        LinesLayout layout{p->gridWidth, p->gridMatrix, p->gridMatrixCompleted, {}};
        for (const AnchorPoint& a : p->anchorPoints)
            layout.anchors.emplace_back(a.index, a.gridPosition);
        const auto solved = GridLayoutSolver::SolveLines(layout);
        ASSERT_TRUE(solved) << p->gameObject()->name << " has no solution";
        for (const auto& path : GridLayoutSolver::LinePaths(layout, *solved)) {
            std::vector<engine::Vector2> points;
            for (int cell : path)
                points.push_back(CellOnScreen(p, cell));
            bot->Drag(points);
        }
    }

    // With the pad: from the anchor the overlay has selected, each step of its line is a d-pad press;
    // a linked line hands the selection to the next pair.
    void DrawLinesByPad(PuzzleLines* p) {
        LinesLayout layout{p->gridWidth, p->gridMatrix, p->gridMatrixCompleted, {}};
        for (const AnchorPoint& a : p->anchorPoints)
            layout.anchors.emplace_back(a.index, a.gridPosition);
        const auto solved = GridLayoutSolver::SolveLines(layout);
        ASSERT_TRUE(solved) << p->gameObject()->name << " has no solution";
        const auto paths = GridLayoutSolver::LinePaths(layout, *solved);
        for (size_t line = 0; line < paths.size() && !p->IsCompleted(); ++line) {
            const int anchor = p->Board().SelectedAnchor();
            ASSERT_GE(anchor, 0) << p->gameObject()->name << " selects no end point for the pad";
            const int from = p->anchorPoints[static_cast<size_t>(anchor)].gridPosition;
            auto path = std::find_if(paths.begin(), paths.end(),
                                     [&](const auto& c) { return c.front() == from || c.back() == from; });
            ASSERT_NE(path, paths.end()) << "no line starts at cell " << from;
            std::vector<int> cells = *path;
            if (cells.front() != from) std::reverse(cells.begin(), cells.end());
            for (size_t i = 1; i < cells.size(); ++i) {
                const int d = cells[i] - cells[i - 1];
                bot->PadPress(d == 1    ? SDL_CONTROLLER_BUTTON_DPAD_RIGHT
                              : d == -1 ? SDL_CONTROLLER_BUTTON_DPAD_LEFT
                              : d > 0   ? SDL_CONTROLLER_BUTTON_DPAD_DOWN
                                        : SDL_CONTROLLER_BUTTON_DPAD_UP);
                bot->Frames(1);
                ASSERT_EQ(p->gridMatrix[static_cast<size_t>(cells[i])],
                          (*solved)[static_cast<size_t>(cells[i])])
                    << "the d-pad does not draw " << p->gameObject()->name << "'s line into cell "
                    << cells[i];
            }
        }
    }

    // The solver's line from the start through every free cell, dragged with the pointer.
    void DrawOneLine(PuzzleOneLine* p) {
        const AnchorPoint& start = p->startPoint;
        const OneLineLayout layout{p->gridWidth, p->gridMatrix, p->gridMatrixCompleted, start.gridPosition,
                                   start.index};
        const auto path = GridLayoutSolver::SolveOneLine(layout);
        ASSERT_TRUE(path) << p->gameObject()->name << " has no solution";
        std::vector<engine::Vector2> points{CellOnScreen(p, start.gridPosition)};
        for (int cell : *path)
            points.push_back(CellOnScreen(p, cell));
        bot->Drag(points);
    }
    // Watches the memory grid's show to its end, then draws each line it showed, in its order and
    // direction, as a stroke of its own.
    void RedrawFlashLines(PuzzleFlashLine* p) {
        engine::Ref<PuzzleFlashLine> alive(p);
        ASSERT_TRUE(RunUntil([&] { return !alive || !alive->IsShowing(); }, 30))
            << p->gameObject()->name << " never ends its show";
        for (const FlashSequence& group : p->_sequences)
            for (const FlashSegment& line : group.Segments) {
                std::vector<engine::Vector2> points;
                for (int cell : line.Sequence)
                    points.push_back(CellOnScreen(p, cell));
                bot->Drag(points);
            }
    }
    // A tower's grid puzzle, whichever kind it is.
    void DrawGrid(PuzzleBase* p) {
        if (auto* lines = dynamic_cast<PuzzleLines*>(p)) return DrawLines(lines);
        if (auto* flash = dynamic_cast<PuzzleFlashLine*>(p)) return RedrawFlashLines(flash);
        auto* oneLine = dynamic_cast<PuzzleOneLine*>(p);
        ASSERT_NE(oneLine, nullptr) << p->gameObject()->name << " is not drawn with lines";
        DrawOneLine(oneLine);
    }

    // Presses the stones of the pattern one after the other: clicked or tapped on their squares, or
    // with the pad's selection steered onto each and Cross.
    void PressStones(PuzzleButtons* p) {
        if (device == PlayerBot::Device::Gamepad) return PressStonesByPad(p);
        for (size_t i = 0; i < p->code.size(); ++i) {
            if (!p->code[i]) continue;
            engine::Transform* square = OnCanvas(p, "Touch" + std::to_string(i + 1));
            ASSERT_NE(square, nullptr) << p->gameObject()->name << " has no square for stone " << i + 1;
            bot->ClickElement(square->gameObject());
            bot->Seconds(0.4);
        }
    }
    void PressStonesByPad(PuzzleButtons* p) {
        const int side = StoneBoard::Side(static_cast<int>(p->buttons.size()));
        for (int i = 0; i < static_cast<int>(p->code.size()); ++i) {
            if (!p->code[static_cast<size_t>(i)]) continue;
            for (int step = 0; step < 2 * side && p->_selectedButton != i; ++step) {
                const int at = p->_selectedButton;
                ASSERT_GE(at, 0) << p->gameObject()->name << " selects no stone for the pad";
                bot->PadPress(i % side > at % side   ? SDL_CONTROLLER_BUTTON_DPAD_RIGHT
                              : i % side < at % side ? SDL_CONTROLLER_BUTTON_DPAD_LEFT
                              : i / side > at / side ? SDL_CONTROLLER_BUTTON_DPAD_DOWN
                                                     : SDL_CONTROLLER_BUTTON_DPAD_UP);
            }
            ASSERT_EQ(p->_selectedButton, i) << "the d-pad does not reach stone " << i + 1;
            bot->PadPress(SDL_CONTROLLER_BUTTON_A);
            bot->Seconds(0.3);
        }
    }
    // Each stone turned rightwards by the overlay's button beside it until it stands as its hint shows.
    void TurnStones(PuzzleStone* p) {
        const std::vector<int> code = p->GetCode();
        for (size_t i = 0; i < code.size(); ++i)
            for (int turn = 0; turn < 4 && p->_currentStoneIndex[i] != code[i]; ++turn) {
                engine::GameObject* button = engine::GameObject::Find("Right_" + std::to_string(i));
                ASSERT_NE(button, nullptr) << "no turn button beside stone " << i;
                bot->ClickElement(button);
                ASSERT_TRUE(RunUntil([&] { return !p->IsTurning(); }, 3));
                bot->Seconds(0.2);
            }
    }
    // Each wheel dragged upwards on its touch area until it shows the code's digit; with the pad,
    // selected and turned with the d-pad.
    void TurnWheels(PuzzleSlots* p) {
        const std::string code = p->code;
        ASSERT_EQ(code.size(), p->slots.size());
        for (size_t i = 0; i < code.size(); ++i) {
            const std::string digit(1, code[i]);
            if (p->slots[i].GetCode() == digit) continue;
            if (device == PlayerBot::Device::Gamepad) {
                for (int step = 0; step < 8 && p->_selectedSlot != static_cast<int>(i); ++step)
                    bot->PadPress(p->_selectedSlot < static_cast<int>(i) ? SDL_CONTROLLER_BUTTON_DPAD_RIGHT
                                                                         : SDL_CONTROLLER_BUTTON_DPAD_LEFT);
                ASSERT_EQ(p->_selectedSlot, static_cast<int>(i)) << "the d-pad does not select wheel " << i;
                for (int turn = 0; turn < 12 && p->slots[i].GetCode() != digit; ++turn) {
                    bot->PadPress(SDL_CONTROLLER_BUTTON_DPAD_UP);
                    bot->Seconds(0.3);
                }
                ASSERT_EQ(p->slots[i].GetCode(), digit) << "wheel " << i << " does not turn to the code";
                continue;
            }
            engine::GameObject* touch = p->slots[i].myTouch.Get();
            ASSERT_NE(touch, nullptr);
            // Strokes upwards from below the wheel's middle, as a thumb does, until the digit shows, the
            // last one on to the middle of its face so that the wheel does not snap back when let go.
            int past = 0;
            for (int stroke = 0; stroke < 12 && past < 18; ++stroke) {
                engine::Vector2 at = bot->ScreenOfRect(touch) - engine::Vector2(0, 80);
                bot->PointerDown(at);
                bot->Frames(1);
                for (int step = 0; step < 80 && past < 18; ++step) {
                    if (p->slots[i].GetCode() == digit) ++past;
                    at.y += 2;
                    bot->PointerTo(at);
                    bot->Frames(1);
                }
                bot->PointerUp();
                bot->Seconds(0.4);
                if (p->slots[i].GetCode() != digit) past = 0;
            }
            ASSERT_EQ(p->slots[i].GetCode(), digit) << "wheel " << i << " does not turn to the code";
        }
    }
    // The solver's moves, each a swipe across the puzzle's canvas, waiting for the slide to finish.
    void SwipeSlide(PuzzleSlide* p) {
        const auto moves = SlideSolver::Solve(p->Grid());
        ASSERT_TRUE(moves) << p->gameObject()->name << " has no solution";
        for (Direction d : *moves) {
            const engine::Vector2 from = bot->ScreenCentre();
            const engine::Vector2 way = d == Direction::up     ? engine::Vector2(0, 1)
                                        : d == Direction::down ? engine::Vector2(0, -1)
                                        : d == Direction::left ? engine::Vector2(-1, 0)
                                                               : engine::Vector2(1, 0);
            const int before = p->swipeCount;
            if (device == PlayerBot::Device::Gamepad)
                bot->PadPress(d == Direction::up     ? SDL_CONTROLLER_BUTTON_DPAD_UP
                              : d == Direction::down ? SDL_CONTROLLER_BUTTON_DPAD_DOWN
                              : d == Direction::left ? SDL_CONTROLLER_BUTTON_DPAD_LEFT
                                                     : SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
            else
                bot->Drag({from, from + way * 150.0f}, 1);
            ASSERT_GT(p->swipeCount, before) << "the swipe does not slide " << p->gameObject()->name;
            ASSERT_TRUE(RunUntil([&] { return !p->blockTouches || p->IsCompleted(); }, 3));
        }
    }
    // The chapter's final door, at the end of the route: its slide shows the coach's finger and is
    // swiped; the solve hides the finger, ends the chapter and stores it finished.
    template <class Level> void SwipeFinalDoor(Level* level, const std::string& levelId) {
        auto* door = dynamic_cast<PuzzleSlide*>(level->finalDoorPuzzle.Get());
        Enter(door, "toFinalDoor");
        bot->Seconds(FingerTutorial::ShowWait + 0.3);
        EXPECT_TRUE(level->fingerTutorialFinalDoor->activeSelf());
        SwipeSlide(door);
        EXPECT_TRUE(RunUntil([&] { return !level->fingerTutorialFinalDoor->activeSelf(); }, 3))
            << "the solve hides the finger";
        ASSERT_TRUE(RunUntil([&] { return level->EndSequence().levelFinished; }, 4));
        EXPECT_TRUE(StoredLevel(levelId).isCompleted);
        const auto& events = Analytics::Instance()->sentEvents;
        EXPECT_EQ(std::count(events.begin(), events.end(), levelId + "_finished"), 1);
    }
    // After a chapter's end: the shell plays the story interlude with no chapter loaded, then the next
    // chapter's scene comes into play.
    void ExpectStoryInto(const std::string& next) {
        auto story = [] { return StoryManager::Instance() && StoryManager::Instance()->IsStoryActive; };
        ASSERT_TRUE(RunUntil(story, 15)) << "no story interlude before " << next;
        EXPECT_EQ(gui->ActiveLevel(), nullptr) << "the finished chapter is gone during the story";
        ASSERT_TRUE(RunUntil([&] { return !story(); }, 60)) << "the story before " << next << " does not end";
        ASSERT_TRUE(RunUntil([&] { return InChapter(next); }, 10)) << next << " does not follow its story";
        EXPECT_TRUE(h->ContentErrors().empty()) << h->ContentErrors().front();
    }
    // Walking the leg into the cannon's reach takes its controls.
    void TakeCannon(LaserCannon* cannon, const std::string& leg) {
        WaitIdle();
        Walk(leg, [&] { return cannon->_controlsActive; });
        ASSERT_TRUE(RunUntil([&] { return cannon->_controlsActive && !cannon->_isPanning; }, 5))
            << "the cannon is not taken";
    }
    // A click where the view points: the button alone, as a pointer move would turn the view.
    void PressButton() {
        bot->MouseButton(SDL_BUTTON_LEFT, true);
        bot->Frames(2);
        bot->MouseButton(SDL_BUTTON_LEFT, false);
    }
    // The cannon's crosshair onto a target by what the screen shows, then the mouse button fires.
    void ShootAt(LaserCannon* cannon, const engine::Vector3& target, const std::string& tag) {
        // The shot flies along the barrel, beside the camera: the sight is the barrel's line at the
        // target's distance, where the crosshair shows on it.
        engine::Ref<engine::Transform> muzzle = cannon->_projectileSpawn;
        const auto sight = [muzzle, target] {
            if (!muzzle) return target;
            return muzzle->position() + muzzle->forward() * engine::Distance(muzzle->position(), target);
        };
        ASSERT_TRUE(bot->AimByScreen(target, 6, sight));
        ASSERT_TRUE(RunUntil([&] { return cannon->_currentTargetTag == tag; }, 1))
            << "the crosshair is not on " << tag << " but on "
            << cannon->_currentTargetTag.value_or("nothing");
        PressButton();
    }

    ArtBoard* ArtBoardOf(int id) {
        for (ArtBoard* board : h->engine().FindObjectsOfType<ArtBoard>())
            if (board->_ID == id) return board;
        return nullptr;
    }
    // Walks through the floor points to art piece id and on into it, until the record holds it and its
    // display is over.
    void CollectArt(const std::string& levelId, int id, const std::vector<engine::Vector3>& via) {
        WaitIdle();
        ArtBoard* board = ArtBoardOf(id);
        ASSERT_NE(board, nullptr) << "no art piece " << id;
        const engine::Ref<ArtBoard> alive(board);
        const std::string name = "art piece " + std::to_string(id);
        auto kept = [&] {
            const LevelProgress p = StoredLevel(levelId);
            return p.artPieces && id < static_cast<int>(p.artPieces->size()) &&
                   (*p.artPieces)[static_cast<size_t>(id)];
        };
        for (const engine::Vector3& point : via)
            ASSERT_TRUE(bot->WalkTo(Waypoint{"", {}, point, 0.6f}, nullptr, "towards " + name));
        ASSERT_TRUE(
            bot->WalkTo(Waypoint{"", {}, board->transform()->position(), 0.3f}, kept, "into " + name));
        ASSERT_TRUE(RunUntil([&] { return !alive; }, 8)) << name << ": its display does not end";
    }
    static bool Earned(Achievement achievement) {
        const AchievementsManager* achievements = AchievementsManager::Instance();
        return achievements && achievements->IsUnlocked(achievement);
    }
    // A fresh start of the game, the main menu's chapter list opened with its button, and the list's
    // tile of a chapter (by its number).
    LevelView* ChapterTile(int chapter) {
        Boot();
        if (HasFatalFailure()) return nullptr;
        if (!RunUntil([&] { return gui->CurrentScreen() == ActiveScreen::menu; }, 8)) {
            ADD_FAILURE() << "no menu";
            return nullptr;
        }
        Press("Chapters");
        if (!RunUntil([&] { return gui->CurrentScreen() == ActiveScreen::chapters; }, 5)) {
            ADD_FAILURE() << "the chapter list does not open";
            return nullptr;
        }
        return gui->_levels.at(static_cast<size_t>(chapter)).Get();
    }
    // The chapter's tile counts every piece of it as found, and its art card shows each.
    void ExpectAllArtListed(int chapter, int pieces) {
        LevelView* tile = ChapterTile(chapter);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->_pieces->text, std::to_string(pieces) + "/" + std::to_string(pieces));
        ASSERT_EQ(tile->_artParent->childCount(), 1);
        engine::Transform* card = tile->_artParent->GetChild(0);
        ASSERT_EQ(card->childCount(), pieces);
        for (int k = 0; k < pieces; ++k)
            EXPECT_TRUE(card->GetChild(k)->gameObject()->activeSelf()) << "piece " << k << " on the card";
    }

    // Waits until the solved puzzle has closed its view.
    void WaitSolved(PuzzleBase* p) {
        engine::Ref<PuzzleBase> alive(p);
        const std::string name = p->gameObject()->name;
        ASSERT_TRUE(RunUntil(
            [&] { return !alive || (alive->IsCompleted() && !alive->isActive && !alive->isPanning); }, 8))
            << name << " is not solved";
    }

    std::unique_ptr<engine::testing::Harness> h;
    std::unique_ptr<PlayerBot> bot;
    PlayerBot::Device device = PlayerBot::Device::KeyboardMouse;
    Route route;
    GameGUI* gui = nullptr;

private:
    engine::NullDevice device_{1280, 720};
};
