/*
 * Loads the gamepad overlay's prefab, feeds it joystick buttons and checks what it raises and
 * shows. A recorder on twelve of its events turns a press into a list of names in the order they
 * were raised. Two states decide which buttons speak: whether the overlay is active, and whether
 * it has a selection, which also carries the directions on offer. The closing test reads the
 * sprites' pixels instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "game/ui/GamepadUIController.h"
#include "tests/game/ui/OverlayFixture.h"

using B = SimpleJoystickButton;
using D = Direction;

namespace {

class GamepadOverlay : public OverlayTest {
protected:
    // A fatal assertion in SetUp keeps the test body from running, so the tests can use overlay
    // without a null check.
    void SetUp() override {
        StartManager(false, true);
        ASSERT_EQ(manager->CurrentInput(), InputTypes::Gamepad);
        root = LoadPrefab("prefabs/ui/GamepadOverlay.json");
        ASSERT_NE(root, nullptr);
        overlay = root->GetComponent<GamepadUIController>();
        ASSERT_NE(overlay, nullptr);
        group = overlay->_canvasGroup.Get();
        target = Make("Target")->transform();
        Record(overlay->OnLeftPressed, "left");
        Record(overlay->OnRightPressed, "right");
        Record(overlay->OnUpPressed, "up");
        Record(overlay->OnDownPressed, "down");
        Record(overlay->OnPrevPressed, "prev");
        Record(overlay->OnNextPressed, "next");
        Record(overlay->OnL1Pressed, "L1");
        Record(overlay->OnL2Pressed, "L2");
        Record(overlay->OnR1Pressed, "R1");
        Record(overlay->OnR2Pressed, "R2");
        Record(overlay->OnCrossPressed, "cross");
        Record(overlay->OnCancelPressed, "cancel");
        Frame();
    }
    void Record(engine::Action& event, const std::string& name) {
        // name is captured by value because the listener outlives this call.
        event.Add([this, name] { raised.push_back(name); });
    }
    std::vector<std::string> PressAndCollect(std::initializer_list<B> buttons) {
        // Clearing first keeps the names of earlier presses in the same test out of the result.
        raised.clear();
        Press(buttons);
        return raised;
    }
    // The direction doubles as an index. The colour and d-pad tests rely on the same order, with
    // up at 0, left at 2 and right at 3.
    bool ArrowShown(D d) const { return overlay->_directionalGO[static_cast<size_t>(d)]->activeSelf(); }

    engine::GameObject* root = nullptr;
    GamepadUIController* overlay = nullptr;
    engine::CanvasGroup* group = nullptr;
    engine::Transform* target = nullptr;
    std::vector<std::string> raised;
};

using Names = std::vector<std::string>;

TEST_F(GamepadOverlay, ButtonsRaiseEventsInTheirFixedOrderOnceSelected) {
    overlay->SetActive(true, true);
    // The buttons are listed roughly backwards, so the order of the events must come from the
    // overlay. Ten buttons give twelve names, since the shoulders also raise prev and next.
    const std::initializer_list<B> all = {B::Cross, B::Circle, B::R2, B::R1,    B::L2,
                                          B::L1,    B::Down,   B::Up, B::Right, B::Left};
    // Before any selection only the face buttons speak.
    EXPECT_EQ(PressAndCollect(all), (Names{"cross", "cancel"}));

    overlay->SetSelection(target, {50, 50}, {D::up, D::down, D::left, D::right});
    EXPECT_EQ(PressAndCollect(all), (Names{"left", "right", "up", "down", "prev", "next", "L1", "L2", "R1",
                                           "R2", "cross", "cancel"}));
}

TEST_F(GamepadOverlay, EventsFollowTheAvailableDirectionsAndShoulders) {
    struct Case {
        std::vector<D> directions;
        std::initializer_list<B> pressed;
        Names expected;
    };
    // A direction is heard just when the selection offers it, while the shoulders need none. L1
    // and L2 together raise prev once, and R2 without R1 is enough for next.
    const Case cases[] = {
        {{D::left}, {B::Left, B::Right, B::Up}, {"left"}},
        {{}, {B::Left, B::Down}, {}},
        {{}, {B::L1}, {"prev", "L1"}},
        {{}, {B::L1, B::L2}, {"prev", "L1", "L2"}},
        {{D::down}, {B::R2, B::Down}, {"down", "next", "R2"}},
    };
    overlay->SetActive(true, true);
    for (const Case& c : cases) {
        overlay->SetSelection(target, {50, 50}, c.directions);
        EXPECT_EQ(PressAndCollect(c.pressed), c.expected);
    }
}

TEST_F(GamepadOverlay, AnInactiveOverlayRaisesNothingAndForgetsItsSelection) {
    overlay->SetActive(true, true);
    overlay->SetSelection(target, {50, 50}, {D::left});
    // Switching off drops the selection too, so Left and L1 stay silent after the next switch-on
    // until something is selected.
    overlay->SetActive(false, false);
    EXPECT_EQ(PressAndCollect({B::Left, B::Cross}), Names{});

    // The next puzzle switches it on: nothing of the old selection reaches it before its own.
    overlay->SetActive(true, false);
    EXPECT_FALSE(overlay->IsSelected());
    EXPECT_EQ(PressAndCollect({B::Left, B::L1, B::Cross}), (Names{"cross"}));
}

TEST_F(GamepadOverlay, AMoveThatSwitchesTheOverlayOffEndsTheDirectionsOfItsFrame) {
    // As the last turn of a wheel solves its puzzle.
    overlay->SetActive(true, true);
    overlay->SetSelection(target, {50, 50}, {D::up, D::down, D::right});
    // right comes before up and down in the fixed order, so the overlay is already off when their
    // turn comes in the same frame. They must not act on a puzzle that is already solved.
    overlay->OnRightPressed.Add([this] { overlay->SetActive(false, false); });
    EXPECT_EQ(PressAndCollect({B::Right, B::Up, B::Down}), (Names{"right"}));
}

TEST_F(GamepadOverlay, SelectionSizesTheFrameAndShowsTheArrowsOfItsDirections) {
    overlay->SetSelection(target, {60, 40}, {D::up, D::right}, {10, 4});
    // The last argument widens the frame: 60 + 10 by 40 + 4 gives 70 by 44.
    EXPECT_EQ(overlay->_selectionRect->sizeDelta, engine::Vector2(70, 44));
    for (const auto& rect : overlay->_directionalRT)
        EXPECT_EQ(rect->sizeDelta, engine::Vector2(100, 70));
    EXPECT_TRUE(overlay->_selection->enabled());
    EXPECT_EQ(overlay->_follow->ObjectToFollow(), target);

    // No target: the frame goes, the arrows of the new directions stay.
    overlay->SetSelection(nullptr, {60, 40}, {D::down});
    EXPECT_FALSE(overlay->_selection->enabled());
    EXPECT_TRUE(ArrowShown(D::down));
    EXPECT_FALSE(ArrowShown(D::up));
    EXPECT_FALSE(ArrowShown(D::right));
}

TEST_F(GamepadOverlay, ArrowColoursForWarningsAndTheFrameEffect) {
    overlay->SetSelection(target, {50, 50}, {D::up, D::left});
    overlay->SetDirectionsWarning({D::left});
    // Index 2 is the left arrow and 0 the up arrow, so the warning reddens the direction it names.
    // The frame effect then paints over it in white.
    EXPECT_EQ(overlay->_directions[2]->color, engine::Color::Red());
    EXPECT_EQ(overlay->_directions[0]->color, engine::Color::Black());
    overlay->SetFrameEffectVisibleState(true);
    EXPECT_TRUE(overlay->_frameEffect[0]->activeSelf());
    for (const auto& arrow : overlay->_directions)
        EXPECT_EQ(arrow->color, engine::Color::White());
    // A new selection paints every arrow black again.
    overlay->SetSelection(target, {50, 50}, {D::up});
    EXPECT_EQ(overlay->_directions[2]->color, engine::Color::Black());
}

TEST_F(GamepadOverlay, AlphaEasesInByATenthAndOutByAHalfPerFrame) {
    overlay->SetActive(true, false);
    Frame();
    EXPECT_FLOAT_EQ(group->alpha, 0) << "no selection keeps it invisible";
    overlay->SetSelection(target, {50, 50});
    Frame();
    // The alpha closes a tenth of its distance to 1 per frame: 0 + 0.1 * 1 = 0.1, then 0.1 + 0.1 *
    // 0.9 = 0.19.
    EXPECT_NEAR(group->alpha, 0.1f, 1e-6f);
    Frame();
    EXPECT_NEAR(group->alpha, 0.19f, 1e-6f);
    EXPECT_TRUE(group->interactable);

    // With true as second argument the alpha jumps to its end; with false it eases, here from 1 to
    // 0.5 to 0.25. Interaction ends at once, while the overlay is still fading.
    overlay->SetActive(true, true);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    overlay->SetActive(false, false);
    EXPECT_FALSE(group->interactable);
    EXPECT_FALSE(group->blocksRaycasts);
    Frame();
    EXPECT_NEAR(group->alpha, 0.5f, 1e-6f);
    Frame();
    EXPECT_NEAR(group->alpha, 0.25f, 1e-6f);
}

TEST_F(GamepadOverlay, HelpPanelsDpadAndGridOverlay) {
    overlay->SetHelpVisibleState(3, true);
    for (size_t i = 0; i < overlay->_helpPuzzles.size(); ++i)
        EXPECT_EQ(overlay->_helpPuzzles[i]->activeSelf(), i == 3) << i;
    overlay->SetDpadHelpVisibleState(true, D::right);
    EXPECT_TRUE(overlay->_helpDpad->activeSelf());
    EXPECT_TRUE(overlay->_dpadEffects[3]->activeSelf());
    overlay->SetDpadHelpVisibleState(true, D::none);
    for (const auto& effect : overlay->_dpadEffects)
        EXPECT_FALSE(effect->activeSelf());

    overlay->SetGridOverlayColor(engine::Color::Blue());
    overlay->SetGridOverlayVisibleState(true);
    EXPECT_EQ(overlay->_gridOverlay->color, (engine::Color{0, 0, 1, 0.5f}));
    overlay->SetActive(false, true);
    EXPECT_FALSE(overlay->_gridOverlay->enabled());
    EXPECT_FALSE(overlay->_helpPuzzles[3]->activeSelf());
}

TEST_F(GamepadOverlay, LoadingTheMenuOrUnloadingAChapterSwitchesItOff) {
    struct Case {
        const char* scene;
        bool offAfterLoad;
        bool offAfterUnload;
    };
    // The two scenes mirror each other: a chapter leaves the overlay on when loaded and switches
    // it off when unloaded, the menu the reverse. Both are loaded empty, so the name alone
    // decides.
    const Case cases[] = {{"Chapter1", false, true}, {"mainMenuExtras", true, false}};
    for (const Case& c : cases) {
        overlay->SetActive(true, true);
        ASSERT_NE(harness.LoadSceneJson(R"({"objects": []})", c.scene), nullptr);
        EXPECT_EQ(overlay->IsActive(), !c.offAfterLoad) << c.scene;
        // Switched on again so that the unload is judged on its own, whatever the load did.
        overlay->SetActive(true, true);
        harness.scenes().UnloadSceneAsync(c.scene);
        harness.RunFrames(2);
        EXPECT_EQ(overlay->IsActive(), !c.offAfterUnload) << c.scene;
    }
}

} // namespace

namespace {

// The overlay's looks are images: the frame an outline that leaves the selected cell in sight, the
// arrows, prompts and help panels real glyphs rather than blank boxes.
TEST_F(GamepadOverlay, TheFrameIsAnOutlineAndArrowsPromptsAndHelpAreGlyphs) {
    const engine::Texture2D* frame = overlay->_selection->sprite.get();
    ASSERT_NE(frame, nullptr);
    const int w = frame->Pixels().width, h = frame->Pixels().height;
    // A filled image would hide the cell, so the centre and a quarter point must be fully clear. A
    // point 5% in from the edge, row 10 of 200, must be almost solid.
    EXPECT_EQ(frame->GetPixel(w / 2, h / 2).a, 0) << "the middle is open";
    EXPECT_EQ(frame->GetPixel(w / 4, h / 4).a, 0);
    EXPECT_GT(frame->GetPixel(w / 2, h * 5 / 100).a, 200) << "the band along the edge is drawn";

    for (const auto& arrow : overlay->_directions) {
        ASSERT_NE(arrow->sprite, nullptr) << arrow->gameObject()->name;
        EXPECT_GT(arrow->sprite->Pixels().width, 0);
    }
    std::vector<engine::GameObject*> panels{overlay->_buttons.Get(), overlay->_helpDpad.Get()};
    for (const auto& panel : overlay->_helpPuzzles)
        panels.push_back(panel.Get());
    for (engine::GameObject* panel : panels) {
        int glyphs = 0;
        // An image without a sprite is one of the blank boxes, so it does not count; one with a
        // sprite is enough for a panel.
        for (engine::UIImage* image : panel->GetComponentsInChildren<engine::UIImage>(true))
            if (image->sprite) ++glyphs;
        EXPECT_GT(glyphs, 0) << panel->name << " shows no glyph";
    }
}

} // namespace
