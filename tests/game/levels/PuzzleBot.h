#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/testing/Harness.h"
#include "game/input/FirstPersonController.h"
#include "game/puzzles/PuzzleButtons.h"
#include "game/puzzles/PuzzleSequence.h"
#include "game/puzzles/PuzzleSequenceLinker.h"
#include "game/puzzles/PuzzleSlots.h"
#include "game/world/LaserCatcher.h"
#include "game/world/LaserShooter.h"

// Plays a chapter's puzzles the way a player does: walks into a puzzle's zone, enters its view and
// solves it through its own operations (stone presses, wheel turns, help for the grid kinds), and
// turns laser catchers from their close-up controls until the beam reaches the next one.
class PuzzleBot {
public:
    PuzzleBot(engine::testing::Harness& harness, std::function<FirstPersonController*()> player)
        : h(harness), player_(std::move(player)) {}

    // Frames until the condition holds; false after the limit.
    bool Wait(const std::function<bool()>& condition, double seconds) {
        return h.RunUntil(condition, static_cast<int>(seconds / h.frameStep()) + 1);
    }

    // Puts the player on the ground at this point (the next physics step reports the zones).
    void Teleport(engine::Vector3 at) {
        FirstPersonController* fps = player_();
        ASSERT_NE(fps, nullptr);
        fps->transform()->SetPosition({at.x, at.y + 0.92f, at.z});
        h.RunFrames(2);
    }

    // Into the puzzle's zone, in front of its panel.
    bool Approach(PuzzleBase* puzzle) {
        engine::BoxCollider* zone = puzzle->interactableCollider.Get();
        if (!zone) return false;
        // A tower's tier takes its zones only once it has risen.
        if (!Wait([&] { return zone->enabled() && zone->gameObject()->activeInHierarchy(); }, 12))
            return false;
        engine::Vector3 at = zone->transform()->TransformPoint(zone->center);
        at.y = puzzle->transform()->position().y;
        Teleport(at);
        return Wait([&] { return puzzle->isInteractable; }, 1);
    }
    // And into its view.
    bool Enter(PuzzleBase* puzzle) {
        if (!Approach(puzzle)) return false;
        puzzle->OnPuzzleClicked();
        return Wait([&] { return puzzle->isActive && !puzzle->isPanning; }, 2);
    }

    // Solves the puzzle and waits until its completion steps have run and its view is left.
    void Solve(PuzzleBase* puzzle) {
        ASSERT_NE(puzzle, nullptr);
        SCOPED_TRACE(puzzle->gameObject()->name);
        if (auto* seq = dynamic_cast<PuzzleSequence*>(puzzle)) return SolveSequence(seq);
        ASSERT_TRUE(Enter(puzzle)) << "cannot enter " << puzzle->gameObject()->name;
        if (auto* board = dynamic_cast<PuzzleButtons*>(puzzle)) {
            for (size_t i = 0; i < board->code.size() && i < board->buttons.size(); ++i)
                if (board->code[i]) {
                    board->StoneButtonPressed(static_cast<int>(i) + 1);
                    h.RunFrames(20);
                }
        } else if (auto* lock = dynamic_cast<PuzzleSlots*>(puzzle)) {
            for (size_t w = 0; w < lock->slots.size(); ++w) {
                const std::string digit(1, lock->code[w]);
                for (int turns = 0; turns < 10 && lock->slots[w].GetCode() != digit; ++turns)
                    lock->HandleUpPressed();
                if (w + 1 < lock->slots.size()) lock->HandleRightPressed();
            }
        } else {
            // The grid kinds solve themselves on help; a memory line's show may hold it back a while.
            Wait(
                [&] {
                    if (!puzzle->IsCompleted()) puzzle->OnHelpClicked();
                    return puzzle->IsCompleted();
                },
                12);
        }
        Finish(puzzle);
    }

    // Turns the catcher until its beam reaches the next one (or, with none, until it catches).
    void Route(LaserCatcher* catcher, LaserCatcher* next) {
        ASSERT_NE(catcher, nullptr);
        StandAt(catcher);
        ASSERT_TRUE(Wait([&] { return catcher->ControlsActive() && !catcher->_isPanning; }, 8))
            << "no controls at the catcher";
        if (!next) return Leave(catcher);
        LaserShooter* beam = catcher->_connectedLasers.at(0).Get();
        ASSERT_TRUE(Wait([&] { return catcher->IsCatching(); }, 2)) << "the catcher gets no beam";
        catcher->StartRotateRight();
        const bool reached = Wait([&] { return beam->LastHitCatcher() == next; }, 20);
        catcher->StopRotate();
        Leave(catcher);
        ASSERT_TRUE(reached) << "the beam never reached the next catcher";
    }

    // Out of the close-up by its exit, back to the first-person view.
    void Leave(LaserCatcher* catcher) {
        catcher->DeactivateControls();
        Wait([&] { return !catcher->_isPanning; }, 2);
        h.RunFrames(1);
    }

    // In the catcher's zone, a step before its head.
    void StandAt(LaserCatcher* catcher) {
        engine::Vector3 at = catcher->transform()->position();
        at.z -= 1.8f;
        Teleport(at);
    }

private:
    void Finish(PuzzleBase* puzzle) {
        EXPECT_TRUE(Wait([&] { return puzzle->IsCompleted(); }, 5)) << "not solved";
        // The completion steps leave the view after the success flash; a lock is left by hand.
        if (!Wait([&] { return !puzzle->isActive && !puzzle->isPanning; }, 3)) {
            puzzle->OnExitClicked();
            Wait([&] { return !puzzle->isPanning; }, 2);
        }
        h.RunFrames(2);
    }

    // Presses the linker's order, entering whichever station holds the next stone.
    void SolveSequence(PuzzleSequence* station) {
        PuzzleSequenceLinker* linker = station->puzzleSequenceLinker.Get();
        ASSERT_NE(linker, nullptr);
        const std::vector<int> order = linker->_sequence;
        PuzzleSequence* last = nullptr;
        for (int id : order) {
            PuzzleSequence* holder = nullptr;
            for (const auto& ref : linker->_linkedPuzzles)
                if (PuzzleSequence* s = ref.Get())
                    for (const StoneButton& stone : s->buttons)
                        if (stone.Id() == id) holder = s;
            ASSERT_NE(holder, nullptr) << "no station holds stone " << id;
            if (last && last != holder && last->isActive) {
                last->OnExitClicked();
                Wait([&] { return !last->isPanning; }, 2);
            }
            if (!holder->isActive) {
                ASSERT_TRUE(Enter(holder));
            }
            for (const StoneButton& stone : holder->buttons)
                if (stone.Id() == id) holder->StoneButtonPressed(stone.myButton.Get());
            h.RunFrames(30);
            last = holder;
        }
        Finish(last);
    }

    engine::testing::Harness& h;
    std::function<FirstPersonController*()> player_;
};
